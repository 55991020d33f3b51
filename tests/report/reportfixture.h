// Small in-memory tables for the report tests.
#pragma once

#include "report/engine.h"

#include <map>
#include <string>
#include <vector>

namespace reporttest {

inline report::Value text(std::string s) {
    report::Value v;
    v.text = std::move(s);
    return v;
}

inline report::Value num(double d) {
    report::Value v;
    v.numeric = true;
    v.number = d;
    return v;
}

// Records of field name to value; a field a record does not name is blank.
class Table : public report::DataSource {
  public:
    using Record = std::map<std::string, report::Value, std::less<>>;
    std::vector<Record> records;

    int count() const override { return int(records.size()); }
    report::Value value(int rec, std::string_view field) const override {
        const auto& r = records.at(size_t(rec));
        auto it = r.find(field);
        if (it != r.end()) return it->second;
        report::Value v;
        v.blank = true;
        return v;
    }
    Table& add(Record r) {
        records.push_back(std::move(r));
        return *this;
    }
};

// A header table as the header display writes it: a heading is preceded by
// an empty record.
inline Table sampleKopf() {
    Table t;
    t.add({}).add({{"UEB", text("Rechnung (UBL)")}});
    t.add({{"BEZ", text("Belegnummer")}, {"WERTL", text("R-2024-001")}});
    t.add({{"BEZ", text("Rechnungstext")}, {"WERTM", text("Erste Zeile\r\nZweite Zeile\r\nDritte Zeile")}});
    t.add({}).add({{"UEB", text("Belegsummen")}});
    t.add({{"BEZ", text("Summe Positionen")}, {"WERTR", text("1.234,50 €")}});
    t.add({{"BEZ", text("Summe inkl.Mwst.")}, {"WERTR", text("1.469,06 €")}});
    return t;
}

inline Table::Record position(std::string arnr, std::string bez, std::string memo, double menge, double vk,
                              double rab, double gsum, double mw) {
    return {{"ARNR", text(std::move(arnr))},
            {"BEZ", text(std::move(bez))},
            {"TEXT", text(std::move(memo))},
            {"MENGE", num(menge)},
            {"VK", num(vk)},
            {"PP", num(1)},
            {"RAB", num(rab)},
            {"GSUM", num(gsum)},
            {"MWPROZ", num(mw)}};
}

// Items of a page with the given component name, in placing order.
inline std::vector<report::Item> named(const report::Page& p, const std::string& name) {
    std::vector<report::Item> out;
    for (const auto& it : p.items)
        if (it.name == name) out.push_back(it);
    return out;
}

} // namespace reporttest
