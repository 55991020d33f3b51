#include "cli/validatecmd.h"

#include "cli/args.h"
#include "pdfinput/pdfinvoice.h"
#include "reader/xmlva.h"
#include "terms/termlist.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <sstream>
#include <thread>

using json = nlohmann::ordered_json;

namespace {

// The PDF's text searched for the XML's values; each one missing is a warning.
void addPdfCheck(FileVerdict& v, const std::string& file, const terms::TermList& list) {
    v.pdf = pdfcheck::checkFile(file, list);
    for (const pdfcheck::Item& i : v.pdf->result.items) {
        if (i.match) continue;
        validate::Finding f;
        f.rule = "PDF-XML";
        f.severity = validate::Finding::Severity::Warning;
        f.text = pdfcheck::termText(i.term) + " steht nicht im Text des PDF.";
        f.terms = {i.term.id};
        f.path = i.term.path;
        v.report.findings.push_back(std::move(f));
    }
}

// "pdf_text" and "pdf_check" of a PDF invoice.
void pdfJson(const pdfcheck::FileCheck& c, json& o) {
    if (!c.error.empty()) {
        o["pdf_text"] = nullptr;
        o["pdf_check"] = nullptr;
        o["pdf_error"] = c.error;
        return;
    }
    o["pdf_text"] = c.result.hasText;
    if (!c.result.hasText) {
        o["pdf_check"] = nullptr;
        return;
    }
    json items = json::array();
    for (const pdfcheck::Item& i : c.result.items) {
        json j = json::object();
        j["id"] = i.term.id;
        j["value"] = i.term.value;
        j["found"] = i.match.has_value();
        j["page"] = i.match ? json(i.match->page + 1) : json(nullptr);
        items.push_back(std::move(j));
    }
    o["pdf_check"] = std::move(items);
}

} // namespace

FileVerdict validateFile(const std::string& file) {
    FileVerdict v;
    v.file = file;
    std::string error;
    const std::shared_ptr<dom::Document> doc = xmlvaLoadDocument(file, error);
    if (!doc) {
        v.error = std::string(ER_MSG_KEIN_FORMAT) + file + (error.empty() ? "" : "\n" + error);
        return v;
    }
    const terms::TermList list = terms::extractTerms(*doc, terms::ExtractOptions{.keepEmptyGroups = true});
    if (!list.recognised) {
        std::string root;
        for (const dom::Node& c : doc->children())
            if (c.isElement()) root = c.nodeName();
        v.error = std::string(ER_MSG_UNGUELTIG) + "\nDas Wurzelelement „" + root +
                  "“ ist weder eine UBL-Rechnung oder -Gutschrift noch „rsm:CrossIndustryInvoice“.";
        return v;
    }
    v.loaded = true;
    v.report = validate::validateDocument(*doc, list);
    if (pdfinput::isPdfFile(file)) addPdfCheck(v, file, list);
    return v;
}

json verdictJson(const FileVerdict& v) {
    json o = json::object();
    o["file"] = v.file;
    o["valid"] = v.valid();
    if (!v.loaded) {
        o["error"] = v.error;
        return o;
    }
    o["syntax"] = v.report.syntax == terms::Syntax::UBL ? "UBL" : "CII";
    o["rules"] = validate::rulesApplied(v.report);
    json findings = json::array();
    for (const validate::Finding& f : v.report.findings) {
        json j = json::object();
        j["rule"] = f.rule;
        j["severity"] = f.severity == validate::Finding::Severity::Fatal ? "fatal" : "warning";
        if (f.superseded) j["superseded"] = true;
        j["text"] = f.text;
        j["terms"] = f.terms;
        j["path"] = f.path;
        if (!f.expected.empty()) j["expected"] = f.expected;
        if (!f.found.empty()) j["found"] = f.found;
        findings.push_back(std::move(j));
    }
    o["findings"] = std::move(findings);
    if (v.pdf) pdfJson(*v.pdf, o);
    return o;
}

namespace {

std::string count(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

std::string verdictText(const FileVerdict& v) {
    std::ostringstream out;
    out << v.file << ": ";
    if (!v.loaded) {
        out << "Nicht prüfbar: " << v.error << "\n";
        return out.str();
    }
    const validate::Report& r = v.report;
    const char* syntax = r.syntax == terms::Syntax::UBL ? (r.creditNote ? "UBL-Gutschrift" : "UBL") : "CII";
    std::string verdict = validate::verdictText(r);
    // the syntax after the rules' name, before the counts
    for (const std::string head : {"EN 16931", "XRechnung 3.0"})
        if (const size_t at = verdict.find(head); at != std::string::npos) {
            verdict.insert(at + head.size(), std::string(" (") + syntax + ")");
            break;
        }
    out << verdict;
    if (r.valid() && r.warnings() > 0) out << ", " << count(r.warnings(), "Warnung", "Warnungen");
    out << "\n";
    if (v.pdf)
        out << "  " << (v.pdf->error.empty() ? pdfcheck::verdictLine(v.pdf->result) : v.pdf->error) << "\n";
    for (const validate::Finding& f : r.findings) {
        out << "  " << validate::severityName(f.severity) << " " << f.rule << ": " << f.text
            << (f.superseded ? " (für diese XRechnung durch eine eigene Regel ersetzt)" : "") << "\n";
        if (!f.path.empty()) out << "    Stelle: " << f.path << "\n";
        if (!f.expected.empty() || !f.found.empty())
            out << "    Angegeben: " << (f.found.empty() ? "–" : f.found)
                << (f.expected.empty() ? "" : ", berechnet: " + f.expected) << "\n";
    }
    return out.str();
}

int runValidate(std::vector<std::string> args, std::ostream& out, std::ostream& err) {
    const bool asJson = takeFlag(args, "--json");
    if (args.empty()) return 2;
    for (const std::string& a : args)
        if (a.empty() || a.starts_with("--")) return 2;
    (void)err;

    // Workers take the files in turn; the results are written in the order given
    // as soon as each one's predecessors are out.
    const size_t n = args.size();
    std::vector<std::string> lines(n);
    std::vector<char> done(n, 0), valid(n, 0);
    std::mutex m;
    std::condition_variable cv;
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < n;) {
            const FileVerdict v = validateFile(args[i]);
            std::string line =
                asJson ? verdictJson(v).dump(-1, ' ', false, json::error_handler_t::replace) + "\n"
                       : verdictText(v);
            std::lock_guard<std::mutex> lock(m);
            lines[i] = std::move(line);
            valid[i] = v.valid();
            done[i] = 1;
            cv.notify_all();
        }
    };
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (size_t k = 0; k < std::min(cores, n); ++k) pool.emplace_back(work);
    bool allValid = true;
    for (size_t i = 0; i < n; ++i) {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return done[i] != 0; });
        out << lines[i];
        out.flush();
        allValid = allValid && valid[i];
        lines[i].clear();
        lines[i].shrink_to_fit();
    }
    for (std::thread& t : pool) t.join();
    return allValid ? 0 : 1;
}
