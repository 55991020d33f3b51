#include "cli/validatecmd.h"

#include "cli/args.h"
#include "filecheck/filewalk.h"
#include "filecheck/inorder.h"

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>

using json = nlohmann::ordered_json;

namespace {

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

json verdictJson(const FileVerdict& v) {
    json o = json::object();
    o["file"] = v.file;
    o["valid"] = v.valid();
    if (!v.loaded) {
        o["error"] = v.error;
        if (v.unreadable) o["unreadable"] = true;
        return o;
    }
    o["syntax"] = v.report.syntax == terms::Syntax::UBL ? "UBL" : "CII";
    if (v.report.envelope) o["peppol_envelope"] = true;
    o["rules"] = v.report.ruleSets;
    if (!v.report.profile.empty()) o["profile"] = v.report.profile;
    json findings = json::array();
    for (const validate::Finding& f : v.report.findings) {
        json j = json::object();
        j["rule"] = f.rule();
        j["severity"] = f.severity == validate::Finding::Severity::Fatal ? "fatal" : "warning";
        if (f.superseded) j["superseded"] = true;
        if (f.informative) j["informative"] = true;
        j["text"] = f.text();
        j["terms"] = f.terms();
        j["path"] = f.path.str();
        if (f.line > 0) j["line"] = f.line;
        if (!f.expected.empty()) j["expected"] = f.expected.str();
        if (!f.found.empty()) j["found"] = f.found.str();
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
        // the cause under it, indented like a finding's lines
        std::string error = v.error;
        for (size_t at = 0; (at = error.find('\n', at)) != std::string::npos; at += 3)
            error.replace(at, 1, "\n  ");
        out << "Nicht prüfbar: " << error << "\n";
        return out.str();
    }
    const validate::Report& r = v.report;
    std::string syntax = r.syntax == terms::Syntax::UBL ? (r.creditNote ? "UBL-Gutschrift" : "UBL") : "CII";
    if (r.envelope) syntax += ", Peppol-Umschlag";
    std::string verdict = validate::verdictText(r);
    // the syntax after the rules' name, before the counts
    for (const std::string head : {"EN 16931", "XRechnung 3.0", "Peppol-BIS-Rechnung 3.0", "E-Rechnung"})
        if (const size_t at = verdict.find(head); at != std::string::npos) {
            verdict.insert(at + head.size(), " (" + syntax + ")");
            break;
        }
    // "… EN 16931 (UBL) (2 Warnungen)" as "… EN 16931 (UBL, 2 Warnungen)"
    if (const size_t at = verdict.find(") ("); at != std::string::npos) verdict.replace(at, 3, ", ");
    out << verdict << "\n";
    if (v.pdf)
        out << "  " << (v.pdf->error.empty() ? pdfcheck::verdictLine(v.pdf->result) : v.pdf->error) << "\n";
    for (const validate::Finding& f : r.findings) {
        out << "  " << validate::severityName(f.severity) << " " << f.rule() << ": " << f.text()
            << (f.superseded ? " (für diese XRechnung durch eine eigene Regel ersetzt)" : "")
            << (f.informative ? " (nur zur Information)" : "") << "\n";
        if (!f.path.empty()) out << "    Stelle: " << f.path << "\n";
        if (!f.expected.empty() || !f.found.empty())
            out << "    Angegeben: " << (f.found.empty() ? "–" : validate::shownValue(f, f.found))
                << (f.expected.empty() ? "" : ", berechnet: " + validate::shownValue(f, f.expected)) << "\n";
    }
    return out.str();
}

namespace {

// One file's part of the summary.
struct Tally {
    bool valid = false, unreadable = false;
    std::vector<std::pair<std::string, validate::Finding::Severity>> rules; // one per finding
};

struct RuleCount {
    validate::Finding::Severity severity = validate::Finding::Severity::Fatal;
    size_t count = 0, files = 0;
};

struct Summary {
    size_t checked = 0, valid = 0, invalid = 0, unreadable = 0, skipped = 0;
    std::map<std::string, RuleCount> rules; // bounded by the number of rules there are

    void add(const Tally& t) {
        ++checked;
        if (t.unreadable)
            ++unreadable;
        else if (t.valid)
            ++valid;
        else
            ++invalid;
        std::set<std::string_view> seen;
        for (const auto& [rule, severity] : t.rules) {
            auto [it, fresh] = rules.try_emplace(rule);
            if (fresh) it->second.severity = severity;
            ++it->second.count;
            if (seen.insert(it->first).second) ++it->second.files;
        }
    }

    // The rules reported in the most files (then with the most findings, then
    // by id), at most `n`: a rule that fires on every line of one invoice does
    // not hide one that many invoices fail.
    std::vector<std::pair<std::string, RuleCount>> top(size_t n) const {
        std::vector<std::pair<std::string, RuleCount>> v(rules.begin(), rules.end());
        std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) {
            return std::pair(a.second.files, a.second.count) > std::pair(b.second.files, b.second.count);
        });
        if (v.size() > n) v.resize(n);
        return v;
    }
};

constexpr size_t kTopRules = 10;

json summaryJson(const Summary& s) {
    json o = json::object();
    o["checked"] = s.checked;
    o["valid"] = s.valid;
    o["invalid"] = s.invalid;
    o["unreadable"] = s.unreadable;
    o["skipped"] = s.skipped;
    json rules = json::array();
    for (const auto& [rule, c] : s.top(kTopRules)) {
        json r = json::object();
        r["rule"] = rule;
        r["severity"] = c.severity == validate::Finding::Severity::Fatal ? "fatal" : "warning";
        r["count"] = c.count;
        r["files"] = c.files;
        rules.push_back(std::move(r));
    }
    o["rules"] = std::move(rules);
    json line = json::object();
    line["summary"] = std::move(o);
    return line;
}

std::string summaryText(const Summary& s) {
    std::ostringstream out;
    out << "\nZusammenfassung: " << count(int(s.checked), "Datei geprüft", "Dateien geprüft") << "\n"
        << "  gültig: " << s.valid << "\n"
        << "  ungültig: " << s.invalid << "\n"
        << "  nicht lesbar: " << s.unreadable << "\n"
        << "  übersprungen (keine XML- oder PDF-Datei): " << s.skipped << "\n";
    const auto top = s.top(kTopRules);
    if (!top.empty()) {
        out << "Häufigste Regeln:\n";
        for (const auto& [rule, c] : top)
            out << "  " << rule << " (" << validate::severityName(c.severity)
                << "): " << count(int(c.count), "Befund", "Befunde") << " in "
                << count(int(c.files), "Datei", "Dateien") << "\n";
    }
    return out.str();
}

// One file's output once it is checked.
struct Slot {
    std::string text;
    Tally tally;
};

} // namespace

int runValidate(std::vector<std::string> args, std::ostream& out, std::ostream& err, bool progress) {
    const bool asJson = takeFlag(args, "--json");
    if (args.empty()) return 2;
    for (const std::string& a : args)
        if (a.empty() || a.starts_with("--")) return 2;
    const size_t nFiles = args.size();
    FileWalk walk(std::move(args));
    const bool folders = walk.anyFolder();

    // The files are checked on all cores as the walk finds them; the reports
    // are written in the walk's order as soon as each one's predecessors are out.
    // One file: its schema pass beside it; many: each worker's own after it,
    // but beside a large file, which would otherwise be the last to end.
    const bool many = folders || nFiles > 1;
    // Each worker's heap grows by 4 MB at a time (pages are taken only when
    // used), not by what each allocation lacks: growing a heap holds up every
    // thread's page faults for a moment, a thousand times in a folder.
    if (many) ::mallopt(M_TOP_PAD, 4 << 20);
    auto check = [asJson, many](const FileWalk::Entry& entry) {
        FileVerdict v;
        if (entry.folderProblem.empty()) {
            constexpr uintmax_t kLarge = 256 * 1024;
            const auto schemaWhere = many && entry.size < kLarge ? validate::SchemaRun::Where::OnTake
                                                                 : validate::SchemaRun::Where::Beside;
            try {
                v = validateFile(entry.path, nullptr, schemaWhere,
                                 many ? FileRead::Whole : FileRead::Streamed);
            } catch (const std::exception& e) {
                // one file's failure (memory) ends neither the walk nor the pool
                v = FileVerdict();
                v.file = entry.path;
                v.error = std::string("Fehler bei der Prüfung: ") + e.what();
            }
        } else {
            v.file = entry.path;
            v.unreadable = true;
            v.error = entry.folderProblem;
        }
        Slot s;
        s.text = asJson ? verdictJson(v).dump(-1, ' ', false, json::error_handler_t::replace) + "\n"
                        : verdictText(v);
        s.tally.valid = v.valid();
        s.tally.unreadable = v.unreadable;
        for (const validate::Finding& f : v.report.findings) s.tally.rules.emplace_back(f.rule(), f.severity);
        return s;
    };

    Summary summary;
    bool allValid = true;
    size_t written = 0;
    // The progress line is redrawn at most every 100 ms; when the reports go
    // to the same terminal, it is wiped before each.
    const bool sameTerminal = progress && ::isatty(STDOUT_FILENO);
    auto lastShown = std::chrono::steady_clock::now();
    bool shown = false;
    auto wipe = [&] {
        if (shown) err << "\r\033[K" << std::flush;
        shown = false;
    };
    // Files named one by one need no more workers than there are files.
    const unsigned workers =
        folders ? 0u : unsigned(std::min<size_t>(nFiles, std::max(1u, std::thread::hardware_concurrency())));
    forEachInOrder<Slot>(
        walk, check,
        [&](Slot&& s) {
            ++written;
            if (sameTerminal) wipe();
            out << s.text;
            out.flush();
            allValid = allValid && s.tally.valid;
            summary.add(s.tally);
            const auto now = std::chrono::steady_clock::now();
            if (progress && now - lastShown >= std::chrono::milliseconds(100)) {
                err << "\r\033[K" << count(int(written), "Datei geprüft …", "Dateien geprüft …")
                    << std::flush;
                shown = true;
                lastShown = now;
            }
        },
        workers);
    wipe();
    if (!folders) return allValid ? 0 : 1;

    summary.skipped = walk.skipped();
    if (asJson)
        out << summaryJson(summary).dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
    else
        out << summaryText(summary);
    out.flush();
    return summary.invalid > 0 || summary.unreadable > 0 ? 1 : 0;
}
