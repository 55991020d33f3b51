#include "cli/fieldsjson.h"

#include "reader/mapping.h"
#include "reader/xmlva.h"
#include "viewmodel/headerrows.h"
#include "viewmodel/invoicetables.h"
#include "viewmodel/temptables.h"

#include <filesystem>
#include <unistd.h>

#include <sha2.h>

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

// The header-table records the header display writes, read back from a
// header table made in a temporary folder of its own.
json rowsJson() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tarvo-rows-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("Kein temporärer Ordner: " + tmpl);
    const std::filesystem::path dir = tmpl;
    json rows = json::array();
    try {
        auto kopf = xbase::Table::create((dir / "K.dbf").string(), kopfFieldDefs());
        writeHeaderRows(*kopf);
        for (const KopfRecord& k : readKopf(*kopf))
            rows.push_back(json{
                {"UEB", k.UEB}, {"BEZ", k.BEZ}, {"WERTL", k.WERTL}, {"WERTR", k.WERTR}, {"WERTM", k.WERTM}});
        kopf->close();
    } catch (...) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        throw;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return rows;
}

std::string sha256Hex(const std::string& bytes) {
    char hex[SHA256_DIGEST_STRING_LENGTH];
    SHA256Data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), hex);
    return hex;
}

json fieldsJsonRead(const std::string& file, bool& ok, const ReadOptions& opt) {
    ERechXMLGuard invoice;
    ok = ReadERechXML(file, opt);
    json out = json::object();
    out["ok"] = ok;
    out["er_error"] = er_error;
    out["er_xmlart"] = er_xmlart;
    // what the file is written in: the syntax, or ZUGFeRD 1.0 read as CII
    out["xml_format"] = er_zugferd1 ? std::string(syntax::zugferd1Name) : er_xmlart;
    out["er_detail"] = er_detail;
    // PDF input only: the embedded file that was read (null when none was).
    if (er_auspdf) out["pdf_attachment"] = er_pdfanlage.empty() ? json(nullptr) : json(er_pdfanlage);
    // A Peppol envelope's invoice: the envelope was taken off.
    if (er_umschlag) out["peppol_envelope"] = true;
    out["header"] = headerJson();
    out["lines"] = json::array();
    out["lines_error"] = nullptr;
    out["rows"] = json::array();
    out["embedded_pdf"] = nullptr;
    if (!ok) {
        out.erase("lines");
        out.erase("rows");
        return out;
    }
    out["rows"] = rowsJson();
    // The records that filling the positions table writes: the first line
    // right after the read, then one per further line item.
    out["lines"].push_back(lineJson());
    try {
        while (NextItem(false)) out["lines"].push_back(lineJson());
    } catch (const std::exception& e) {
        out["lines_error"] = e.what();
    }
    invoice.close();
    try {
        EmbeddedPdf pdf;
        if (DecodeEmbeddedPDF(pdf))
            out["embedded_pdf"] =
                json{{"name", pdf.fileName}, {"size", pdf.bytes.size()}, {"sha256", sha256Hex(pdf.bytes)}};
    } catch (const std::exception& e) {
        out["embedded_pdf"] = json{{"error", e.what()}};
    }
    return out;
}

} // namespace

json fieldsJson(const std::string& file, bool& ok, const ReadOptions& opt) {
    json out = fieldsJsonRead(file, ok, opt);
    if (opt.lenient) {
        out["lenient"] = true;
        out["findings"] = er_findings;
    }
    return out;
}
