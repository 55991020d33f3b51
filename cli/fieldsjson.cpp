#include "cli/fieldsjson.h"

#include "reader/mapping.h"
#include "reader/xmlva.h"

#include <cmath>

using json = nlohmann::ordered_json;

namespace {

// Whole numbers print without a fraction; others in the shortest form that
// reads back to the same double.
json number(double v) {
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9007199254740992.0)
        return static_cast<long long>(v);
    return v;
}

json headerJson() {
    json h = json::object();
    for (const ERField& f : erHeaderFields()) {
        switch (f.kind) {
        case ERField::Text:
            h[f.name] = *f.text;
            break;
        case ERField::Number:
        case ERField::Date:
            h[f.name] = number(*f.number);
            break;
        case ERField::Table: {
            json rows = json::array();
            for (int r = 0; r <= nGRabMax1; ++r) {
                json row = json::array();
                for (int c = 0; c <= nGRabMax2; ++c) row.push_back(number(f.table[r][c]));
                rows.push_back(row);
            }
            h[f.name] = rows;
            break;
        }
        }
    }
    return h;
}

json lineJson() {
    return json{{"er_arnr", er_arnr},        {"er_bez", er_bez},
                {"er_text", er_text},        {"er_menge", number(er_menge)},
                {"er_vk", number(er_vk)},    {"er_pp", number(er_pp)},
                {"er_rab", number(er_rab)},  {"er_mwproz", number(er_mwproz)},
                {"er_gsum", number(er_gsum)}};
}

} // namespace

json fieldsJson(const std::string& file, bool& ok) {
    ok = ReadERechXML(file);
    json out = json::object();
    out["ok"] = ok;
    out["er_error"] = er_error;
    out["er_xmlart"] = er_xmlart;
    out["er_detail"] = er_detail;
    out["header"] = headerJson();
    out["lines"] = json::array();
    out["lines_error"] = nullptr;
    out["embedded_pdf"] = nullptr;
    if (!ok) {
        out.erase("lines");
        CloseERechXML();
        return out;
    }
    // The records that filling the positions table writes: the first line
    // right after the read, then one per further line item.
    out["lines"].push_back(lineJson());
    try {
        while (NextItem(false)) out["lines"].push_back(lineJson());
    } catch (const std::exception& e) {
        out["lines_error"] = e.what();
    }
    CloseERechXML();
    try {
        EmbeddedPdf pdf;
        if (DecodeEmbeddedPDF(pdf))
            out["embedded_pdf"] = json{{"name", pdf.fileName}, {"size", pdf.bytes.size()}};
    } catch (const std::exception& e) {
        out["embedded_pdf"] = json{{"error", e.what()}};
    }
    return out;
}
