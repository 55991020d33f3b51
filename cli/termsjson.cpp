#include "cli/termsjson.h"

#include "reader/xmlva.h"

#include <cstdint>
#include <string>
#include <string_view>

using json = nlohmann::ordered_json;

namespace {

// Builds the array; with `take` the list's texts are moved into it rather
// than copied (a value may be as large as the file).
json build(const terms::TermList& list, bool take) {
    auto text = [take](const std::string& s) {
        return take ? json(std::move(const_cast<std::string&>(s))) : json(s);
    };
    auto shortText = [](std::string_view s) { return json(std::string(s)); };
    json out = json::array();
    for (const terms::FlatTerm& f : terms::flatten(list)) {
        const terms::TermEntry& e = *f.entry;
        json o = json::object();
        o["id"] = e.def->id;
        o["name"] = e.def->name;
        o["group"] = f.group ? json(f.group->id) : json(nullptr);
        // shown text first: it is made from the value, which `take` moves away
        json display = list.display(e);
        o["value"] = e.isGroup() ? json(nullptr) : text(e.value);
        o["display"] = std::move(display);
        if (!e.scheme().empty()) o["scheme"] = shortText(e.scheme());
        if (!e.schemeVersion().empty()) o["schemeVersion"] = shortText(e.schemeVersion());
        if (!e.unit().empty()) o["unit"] = shortText(e.unit());
        if (!e.currency().empty()) o["currency"] = shortText(e.currency());
        if (!e.mime().empty()) o["mimeCode"] = shortText(e.mime());
        if (!e.fileName().empty()) o["filename"] = shortText(e.fileName());
        o["path"] = e.path();
        out.push_back(std::move(o));
    }
    for (const syntax::EnvelopeValue& v : list.transport) {
        json o = json::object();
        o["id"] = nullptr;
        o["name"] = std::string(v.name);
        o["group"] = "Übertragung";
        o["value"] = v.value;
        o["display"] = terms::displayOf(v);
        if (!v.scheme.empty()) o["scheme"] = v.scheme;
        o["path"] = v.path;
        out.push_back(std::move(o));
    }
    for (const terms::ExtraEntry& x : list.extras) {
        json o = json::object();
        o["id"] = nullptr;
        o["name"] = "Weitere Angabe";
        o["group"] = nullptr;
        o["value"] = json(x.value);
        o["display"] = text(x.value);
        o["path"] = text(x.path);
        out.push_back(std::move(o));
    }
    return out;
}

} // namespace

json termsJson(const terms::TermList& list) {
    return build(list, false);
}

json termsJson(terms::TermList&& list) {
    return build(list, true);
}

namespace {

// Writes as json::dump(2, ' ', false, replace) does. Text the library would
// write as it stands (well-formed UTF-8, nothing to escape), the bulk of a
// large value, is written straight; everything else goes through the
// library's own writer.
class JsonWriter {
  public:
    explicit JsonWriter(std::ostream& out)
        : out_(out), lib_(nlohmann::detail::output_adapter<char>(out), ' ', json::error_handler_t::replace) {}

    void write(const json& j, unsigned indent) {
        if (j.is_array() && !j.empty()) {
            out_ << "[\n";
            for (size_t i = 0; i < j.size(); ++i) {
                pad(indent + 2);
                write(j[i], indent + 2);
                out_ << (i + 1 < j.size() ? ",\n" : "\n");
            }
            pad(indent);
            out_ << ']';
        } else if (j.is_object() && !j.empty()) {
            out_ << "{\n";
            size_t i = 0;
            for (auto it = j.begin(); it != j.end(); ++it, ++i) {
                pad(indent + 2);
                string(it.key());
                out_ << ": ";
                write(it.value(), indent + 2);
                out_ << (i + 1 < j.size() ? ",\n" : "\n");
            }
            pad(indent);
            out_ << '}';
        } else if (j.is_string()) {
            string(j.get_ref<const std::string&>());
        } else {
            lib_.dump(j, true, false, 2, indent);
        }
    }

  private:
    void pad(unsigned n) {
        static const char spaces[] = "        ";
        for (; n > 8; n -= 8) out_.write(spaces, 8);
        out_.write(spaces, std::streamsize(n));
    }

    void string(std::string_view s) {
        if (!plain(s)) return lib_.dump(json(std::string(s)), true, false, 2, 0);
        out_.put('"');
        out_.write(s.data(), std::streamsize(s.size()));
        out_.put('"');
    }

  public:
    // Whether the library would write `s` as it stands: well-formed UTF-8
    // without control characters, quotes or backslashes.
    static bool plain(std::string_view s) {
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        const size_t n = s.size();
        for (size_t i = 0; i < n;) {
            const unsigned char c = p[i];
            if (c < 0x80) {
                if (c < 0x20 || c == '"' || c == '\\') return false;
                ++i;
                continue;
            }
            size_t len = 0;
            uint32_t cp = 0;
            if (c >= 0xC2 && c <= 0xDF) {
                len = 2;
                cp = c & 0x1Fu;
            } else if (c >= 0xE0 && c <= 0xEF) {
                len = 3;
                cp = c & 0x0Fu;
            } else if (c >= 0xF0 && c <= 0xF4) {
                len = 4;
                cp = c & 0x07u;
            } else {
                return false;
            }
            if (n - i < len) return false;
            for (size_t k = 1; k < len; ++k) {
                if ((p[i + k] & 0xC0) != 0x80) return false;
                cp = (cp << 6) | (p[i + k] & 0x3Fu);
            }
            if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
                (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
                return false;
            i += len;
        }
        return true;
    }

  private:
    std::ostream& out_;
    nlohmann::detail::serializer<json> lib_;
};

// The term list as writeJson(out, termsJson(list)) writes it, object by
// object, without building the JSON; the text is gathered in pieces of some
// 64 KiB before it goes to the stream.
class TermsWriter {
  public:
    explicit TermsWriter(std::ostream& out)
        : out_(out), lib_(nlohmann::detail::output_adapter<char>(buf_), ' ', json::error_handler_t::replace) {
    }

    void write(const terms::TermList& list) {
        terms::forEachTerm(list, [&](const terms::FlatTerm& f) { writeTerm(list, f); });
        for (const syntax::EnvelopeValue& v : list.transport) {
            open();
            nullField("id");
            field("name", v.name);
            field("group", "Übertragung");
            field("value", v.value);
            field("display", terms::displayOf(v));
            if (!v.scheme.empty()) field("scheme", v.scheme);
            field("path", v.path);
            close();
        }
        for (const terms::ExtraEntry& x : list.extras) {
            open();
            nullField("id");
            field("name", "Weitere Angabe");
            nullField("group");
            field("value", x.value);
            field("display", x.value);
            field("path", x.path);
            close();
        }
        buf_ += first_ ? "[]\n" : "\n]\n";
        flush();
    }

  private:
    void writeTerm(const terms::TermList& list, const terms::FlatTerm& f) {
        const terms::TermEntry& e = *f.entry;
        open();
        field("id", e.def->id);
        field("name", e.def->name);
        if (f.group)
            field("group", f.group->id);
        else
            nullField("group");
        if (e.isGroup())
            nullField("value");
        else
            field("value", e.value);
        field("display", list.display(e));
        if (!e.scheme().empty()) field("scheme", e.scheme());
        if (!e.schemeVersion().empty()) field("schemeVersion", e.schemeVersion());
        if (!e.unit().empty()) field("unit", e.unit());
        if (!e.currency().empty()) field("currency", e.currency());
        if (!e.mime().empty()) field("mimeCode", e.mime());
        if (!e.fileName().empty()) field("filename", e.fileName());
        pathField(e.at);
        close();
    }

    void open() {
        buf_ += first_ ? "[\n  {\n" : ",\n  {\n";
        first_ = false;
        fields_ = 0;
    }
    void close() {
        buf_ += "\n  }";
        if (buf_.size() >= 65536) flush();
    }
    void key(std::string_view k) {
        buf_ += fields_++ ? ",\n    \"" : "    \"";
        buf_ += k;
        buf_ += "\": ";
    }
    void field(std::string_view k, std::string_view v) {
        key(k);
        if (!JsonWriter::plain(v)) return lib_.dump(json(std::string(v)), true, false, 2, 0);
        buf_ += '"';
        buf_ += v;
        buf_ += '"';
    }
    // The place, written straight into the text (no string of its own).
    void pathField(const terms::PathPart& at) {
        key("path");
        const size_t start = buf_.size();
        buf_ += '"';
        at.appendTo(buf_);
        if (JsonWriter::plain(std::string_view(buf_).substr(start + 1))) {
            buf_ += '"';
            return;
        }
        const std::string path = buf_.substr(start + 1);
        buf_.resize(start);
        lib_.dump(json(path), true, false, 2, 0);
    }
    void nullField(std::string_view k) {
        key(k);
        buf_ += "null";
    }
    void flush() {
        out_.write(buf_.data(), std::streamsize(buf_.size()));
        buf_.clear();
    }

    std::ostream& out_;
    std::string buf_;
    nlohmann::detail::serializer<json> lib_;
    bool first_ = true;
    unsigned fields_ = 0; // members written of the current object
};

} // namespace

void writeJson(std::ostream& out, const json& j) {
    JsonWriter(out).write(j, 0);
    out << "\n";
}

void writeTermsJson(std::ostream& out, const terms::TermList& list) {
    TermsWriter(out).write(list);
}

terms::TermList termListOfFile(const std::string& file, bool& ok, std::string& message,
                               const ReadOptions& read) {
    ERechXMLGuard invoice;
    ok = ReadERechXML(file, read);
    message.clear();
    if (!ok) message = er_error + (er_detail.empty() ? "" : "\n" + er_detail);
    if (!er_ixml) return {};
    return terms::extractTerms(*er_ixml);
}

json termsOfFile(const std::string& file, bool& ok, std::string& message, const ReadOptions& read) {
    return termsJson(termListOfFile(file, ok, message, read));
}
