#include "pdfinput/pdfinvoice.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>

#include <set>
#include <stdexcept>

namespace pdfinput {

namespace {

// Names an invoice attachment goes by, in the order they are taken.
const std::string_view kInvoiceNames[] = {"factur-x.xml", "zugferd-invoice.xml", "ZUGFeRD-invoice.xml",
                                          "xrechnung.xml"};

// Media types that mark an attachment as XML whatever its name.
const std::string_view kXmlSubtypes[] = {"/text/xml", "/application/xml"};

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool endsWithNoCase(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && equalsNoCase(s.substr(s.size() - end.size()), end);
}

// The decoded bytes, refused beyond the limit as soon as it is passed.
class BoundedSink : public Pipeline {
  public:
    BoundedSink(std::string& out, size_t limit)
        : Pipeline("tarvo-bounded", nullptr), out_(out), limit_(limit) {}
    void write(unsigned char const* data, size_t len) override {
        if (len > limit_ - out_.size()) {
            overflow = true;
            throw std::length_error("decoded attachment too large");
        }
        out_.append(reinterpret_cast<const char*>(data), len);
    }
    void finish() override {}
    bool overflow = false;

  private:
    std::string& out_;
    size_t limit_;
};

struct Attachment {
    std::string name;
    mutable QPDFObjectHandle stream; // the embedded file's stream; null when it has none
};

// Ends the search with an outcome other than Found.
struct Stop {
    Outcome outcome;
    std::string name, reason;
};

std::string mb(size_t bytes) {
    return std::to_string(bytes / (1024 * 1024)) + " MB";
}

class Finder {
  public:
    Finder(QPDF& q, const IsInvoice& isInvoice, const Limits& limits)
        : q_(q), isInvoice_(isInvoice), limits_(limits) {}

    Result run() {
        collect();
        Result r;
        for (std::string_view wanted : kInvoiceNames)
            for (const Attachment& a : list_)
                if (a.stream.isStream() && equalsNoCase(a.name, wanted)) return found(a, decode(a));
        for (const Attachment& a : list_) {
            if (!a.stream.isStream() || !isXml(a)) continue;
            std::string xml = decode(a);
            if (isInvoice_(xml)) return found(a, std::move(xml));
        }
        r.outcome = Outcome::NoInvoice;
        for (const Attachment& a : list_) r.names.push_back(a.name);
        return r;
    }

  private:
    // The attachments of the EmbeddedFiles name tree, then those of /AF that
    // the tree does not hold; each attachment once.
    void collect() {
        QPDFObjectHandle root = q_.getRoot();
        QPDFObjectHandle names = root.getKey("/Names");
        if (names.isDictionary()) {
            QPDFObjectHandle ef = names.getKey("/EmbeddedFiles");
            if (ef.isDictionary()) {
                QPDFNameTreeObjectHelper tree(ef, q_, false);
                for (auto it = tree.begin(); it != tree.end() && !full(); ++it) add(it->second, it->first);
            }
        }
        QPDFObjectHandle af = root.getKey("/AF");
        if (af.isArray()) {
            const int n = af.getArrayNItems();
            for (int i = 0; i < n && !full(); ++i) add(af.getArrayItem(i), {});
        }
    }

    bool full() const { return seen_ >= limits_.maxAttachments; }

    void add(QPDFObjectHandle entry, const std::string& key) {
        ++seen_;
        if (!entry.isDictionary()) return;
        if (entry.isIndirect() && !specs_.insert(entry.getObjGen()).second) return;
        QPDFFileSpecObjectHelper h(entry);
        Attachment a;
        a.name = h.getFilename();
        if (a.name.empty()) a.name = key;
        a.stream = h.getEmbeddedFileStream();
        list_.push_back(std::move(a));
    }

    static bool isXml(const Attachment& a) {
        if (endsWithNoCase(a.name, ".xml")) return true;
        QPDFObjectHandle subtype = a.stream.getDict().getKey("/Subtype");
        if (!subtype.isName()) return false;
        for (std::string_view t : kXmlSubtypes)
            if (equalsNoCase(subtype.getName(), t)) return true;
        return false;
    }

    std::string decode(const Attachment& a) const {
        QPDFObjectHandle filter = a.stream.getDict().getKey("/Filter");
        if (filter.isArray() && size_t(filter.getArrayNItems()) > limits_.maxFilters)
            throw Stop{Outcome::Damaged, a.name,
                       "Die Anlage „" + a.name + "“ ist " + std::to_string(filter.getArrayNItems()) +
                           "-fach gefiltert; entpackt werden höchstens " +
                           std::to_string(limits_.maxFilters) + " Filter."};
        std::string out;
        BoundedSink sink(out, limits_.maxDecoded);
        bool attempted = false;
        bool ok = false;
        try {
            ok = a.stream.pipeStreamData(&sink, &attempted, 0, qpdf_dl_specialized, true, false);
        } catch (const std::exception&) {
            if (!sink.overflow) throw;
        }
        if (sink.overflow)
            throw Stop{Outcome::TooLarge, a.name,
                       "Die Anlage „" + a.name + "“ ist entpackt größer als " + mb(limits_.maxDecoded) +
                           "; gelesen werden höchstens " + mb(limits_.maxDecoded) + "."};
        if (!attempted)
            throw Stop{Outcome::Damaged, a.name,
                       "Die Anlage „" + a.name +
                           "“ ist mit einem Filter gepackt, der nicht entpackt werden kann."};
        if (!ok) {
            std::string reason = "Die Anlage „" + a.name + "“ kann nicht entpackt werden.";
            const auto warnings = q_.getWarnings();
            if (!warnings.empty()) reason += " (" + std::string(warnings.back().what()) + ")";
            throw Stop{Outcome::Damaged, a.name, reason};
        }
        return out;
    }

    static Result found(const Attachment& a, std::string xml) {
        Result r;
        r.outcome = Outcome::Found;
        r.name = a.name;
        r.xml = std::move(xml);
        return r;
    }

    QPDF& q_;
    const IsInvoice& isInvoice_;
    const Limits& limits_;
    std::vector<Attachment> list_;
    std::set<QPDFObjGen> specs_;
    size_t seen_ = 0;
};

template <typename Open> Result search(Open open, const IsInvoice& isInvoice, const Limits& limits) {
    Result r;
    try {
        QPDF q;
        q.setSuppressWarnings(true);
        open(q);
        return Finder(q, isInvoice, limits).run();
    } catch (const Stop& s) {
        r.outcome = s.outcome;
        r.name = s.name;
        r.reason = s.reason;
    } catch (const QPDFExc& e) {
        r.outcome = e.getErrorCode() == qpdf_e_password ? Outcome::Encrypted : Outcome::Damaged;
        r.reason = e.what();
    } catch (const std::bad_alloc&) {
        r.outcome = Outcome::Damaged;
        r.reason = "Nicht genug Speicher.";
    } catch (const std::exception& e) {
        r.outcome = Outcome::Damaged;
        r.reason = e.what();
    }
    return r;
}

} // namespace

Result findInvoice(const std::string& path, const IsInvoice& isInvoice, const Limits& limits) {
    return search([&](QPDF& q) { q.processFile(path.c_str()); }, isInvoice, limits);
}

Result findInvoiceInMemory(std::string_view pdf, const std::string& description, const IsInvoice& isInvoice,
                           const Limits& limits) {
    return search([&](QPDF& q) { q.processMemoryFile(description.c_str(), pdf.data(), pdf.size()); },
                  isInvoice, limits);
}

} // namespace pdfinput
