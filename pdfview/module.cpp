#include "pdfview/pdfdoc.h"

#include "pdfinput/module.h"

#include <chrono>

namespace pdfview {

namespace {

using OpenFn = Document* (*)(const std::string&, const Limits&, Outcome&, std::string&);

constexpr const char* kModule = "tarvolinmesko-pdfview.so";

struct Module {
    OpenFn open = nullptr;
    std::string error;
};

// Loaded once and kept for the program's life.
const Module& module() {
    static const Module loaded = [] {
        Module m;
        m.open = reinterpret_cast<OpenFn>(pdfinput::moduleSymbol(kModule, "tarvo_pdfview_open", m.error));
        return m;
    }();
    return loaded;
}

} // namespace

std::string Opened::message() const {
    switch (outcome) {
    case Outcome::Ok:
        return {};
    case Outcome::Encrypted:
        return "Die PDF-Datei ist verschlüsselt.";
    case Outcome::Damaged:
        return "Die PDF-Datei kann nicht angezeigt werden: " + reason;
    case Outcome::Unavailable:
        break;
    }
    return "PDF-Seiten können nicht angezeigt werden: die PDF-Anzeige fehlt (" + reason + ").";
}

Opened open(const std::string& path, const Limits& limits) {
    Opened o;
    const Module& m = module();
    if (!m.open) {
        o.outcome = Outcome::Unavailable;
        o.reason = m.error;
        return o;
    }
    o.doc.reset(m.open(path, limits, o.outcome, o.reason));
    if (!o.doc && o.outcome == Outcome::Ok) o.outcome = Outcome::Damaged;
    return o;
}

Texts allText(const Document& doc, const Limits& limits, const std::atomic<bool>* stop) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(limits.totalMillis);
    Texts t;
    const int n = doc.pageCount();
    t.pages.resize(size_t(std::max(0, std::min(n, limits.maxPages))));
    t.cut = n > limits.maxPages;
    size_t bytes = 0;
    for (size_t k = 0; k < t.pages.size(); ++k) {
        if ((stop && *stop) || Clock::now() > end || bytes > limits.maxTextBytes) {
            t.cut = true;
            break;
        }
        t.pages[k] = doc.text(int(k));
        t.cut = t.cut || t.pages[k].cut;
        bytes += t.pages[k].text.size();
    }
    return t;
}

} // namespace pdfview
