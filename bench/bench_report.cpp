// Time and peak memory to lay out the printout and write it as PDF, for
// invoices with 1,000 and 10,000 line items.
//   bench_report                 prints the figures
//   bench_report --sample FILE   writes a small example printout to FILE
#include "report/painter.h"

#include <QGuiApplication>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

namespace {

class Table : public report::DataSource {
  public:
    using Record = std::map<std::string, report::Value, std::less<>>;
    std::vector<Record> rows;
    int count() const override { return int(rows.size()); }
    report::Value value(int rec, std::string_view field) const override {
        const auto& r = rows[size_t(rec)];
        auto it = r.find(field);
        if (it != r.end()) return it->second;
        report::Value v;
        v.blank = true;
        return v;
    }
};

report::Value text(std::string s) {
    report::Value v;
    v.text = std::move(s);
    return v;
}
report::Value num(double d) {
    report::Value v;
    v.numeric = true;
    v.number = d;
    return v;
}

Table kopf() {
    Table t;
    auto heading = [&](const char* s) {
        t.rows.push_back({});
        t.rows.push_back({{"UEB", text(s)}});
    };
    auto row = [&](const char* bez, const char* field, std::string value) {
        t.rows.push_back({{"BEZ", text(bez)}, {field, text(std::move(value))}});
    };
    heading("Rechnung (UBL)");
    row("Belegnummer", "WERTL", "RE-2024-00815");
    row("Kundennummer", "WERTL", "K-4711");
    row("Datum", "WERTL", "15.03.2024");
    row("Fällig am", "WERTL", "14.04.2024");
    row("Währung", "WERTL", "EUR");
    row("Rechnungstext", "WERTM",
        "Vielen Dank für Ihren Auftrag.\r\nDie Lieferung erfolgte am 12.03.2024.\r\nBitte geben Sie bei "
        "Zahlung die Belegnummer an.");
    heading("Absender");
    row("Name", "WERTL", "Muster Werkzeug GmbH");
    row("Strasse", "WERTL", "Hauptstraße 12");
    row("Ort", "WERTL", "DE 10115 Berlin");
    heading("Belegsummen");
    row("Summe Positionen", "WERTR", "1.234,50 €");
    row("Rabatt 2%", "WERTR", "-24,69 €");
    row("Summe exkl.Mwst.", "WERTR", "1.209,81 €");
    row("MwSt. 19% (1.209,81 €)", "WERTR", "229,86 €");
    row("Summe inkl.Mwst.", "WERTR", "1.439,67 €");
    return t;
}

Table positions(int n) {
    Table t;
    for (int i = 0; i < n; ++i) {
        std::string memo = i % 3 == 0 ? "" : "Ausführung verzinkt, DIN 933\r\nVerpackungseinheit 100 Stück";
        t.rows.push_back({{"ARNR", text("ART-" + std::to_string(10000 + i))},
                          {"BEZ", text("Sechskantschraube M" + std::to_string(4 + i % 12) + " x 40")},
                          {"TEXT", text(memo)},
                          {"MENGE", num(i % 5 == 0 ? 0 : 1 + i % 7)},
                          {"VK", num(12.5 + i % 100)},
                          {"PP", num(1)},
                          {"RAB", num(i % 4 == 0 ? 2.5 : 0)},
                          {"GSUM", num(1234.5 + i)},
                          {"MWPROZ", num(i % 10 == 0 ? 0 : 19)}});
    }
    return t;
}

long peakKb() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    report::QtTextMeasurer measurer;
    const report::Layout& layout = report::builtinLayout();

    if (argc == 3 && std::strcmp(argv[1], "--sample") == 0) {
        std::string error;
        auto pages = report::layoutReport(layout, kopf(), positions(40), measurer);
        if (!report::writePdf(pages, argv[2], error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::printf("%zu pages written to %s\n", pages.size(), argv[2]);
        return 0;
    }

    const std::string out = (std::filesystem::temp_directory_path() / "bench_report.pdf").string();
    std::printf("%-8s %7s %12s %12s %12s %14s\n", "lines", "pages", "layout ms", "pdf ms", "pdf KiB",
                "peak RSS KiB");
    for (int n : {1000, 10000}) {
        const Table k = kopf();
        const Table p = positions(n);
        auto t0 = std::chrono::steady_clock::now();
        auto pages = report::layoutReport(layout, k, p, measurer);
        const double layoutMs = since(t0);
        t0 = std::chrono::steady_clock::now();
        std::string error;
        if (!report::writePdf(pages, out, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        const double pdfMs = since(t0);
        std::printf("%-8d %7zu %12.1f %12.1f %12ju %14ld\n", n, pages.size(), layoutMs, pdfMs,
                    std::uintmax_t(std::filesystem::file_size(out) / 1024), peakKb());
    }
    std::filesystem::remove(out);
    return 0;
}
