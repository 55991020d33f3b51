#include "cli/termsjson.h"

#include "reader/xmlva.h"

#include <algorithm>

using json = nlohmann::ordered_json;

namespace {

// Builds the array; with `take` the list's texts are moved into it rather
// than copied (a value may be as large as the file).
json build(const terms::TermList& list, bool take) {
    auto text = [take](const std::string& s) {
        return take ? json(std::move(const_cast<std::string&>(s))) : json(s);
    };
    json out = json::array();
    for (const terms::FlatTerm& f : terms::flatten(list)) {
        const terms::TermEntry& e = *f.entry;
        json o = json::object();
        o["id"] = e.def->id;
        o["name"] = e.def->name;
        o["group"] = f.group ? json(f.group->id) : json(nullptr);
        o["value"] = e.isGroup() ? json(nullptr) : text(e.value);
        o["display"] = text(e.display);
        if (!e.scheme.empty()) o["scheme"] = text(e.scheme);
        if (!e.schemeVersion.empty()) o["schemeVersion"] = text(e.schemeVersion);
        if (!e.unit.empty()) o["unit"] = text(e.unit);
        if (!e.currency.empty()) o["currency"] = text(e.currency);
        if (!e.mime.empty()) o["mimeCode"] = text(e.mime);
        if (!e.fileName.empty()) o["filename"] = text(e.fileName);
        o["path"] = text(e.path);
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

// Writes as json::dump(2, ' ', false, replace) does. Plain ASCII text, the
// bulk of a large value, is written as it stands; everything else goes
// through the library's own writer.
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
        for (unsigned i = 0; i < n; ++i) out_.put(' ');
    }

    void string(const std::string& s) {
        const bool plain = std::all_of(
            s.begin(), s.end(), [](char c) { return c >= 0x20 && c != '"' && c != '\\' && c != 0x7F; });
        if (!plain) return lib_.dump(json(s), true, false, 2, 0);
        out_.put('"');
        out_.write(s.data(), std::streamsize(s.size()));
        out_.put('"');
    }

    std::ostream& out_;
    nlohmann::detail::serializer<json> lib_;
};

} // namespace

void writeJson(std::ostream& out, const json& j) {
    JsonWriter(out).write(j, 0);
    out << "\n";
}

json termsOfFile(const std::string& file, bool& ok, std::string& message, const ReadOptions& read) {
    ok = ReadERechXML(file, read);
    message.clear();
    if (!ok) message = er_error + (er_detail.empty() ? "" : "\n" + er_detail);
    if (!er_ixml) {
        CloseERechXML();
        return json::array();
    }
    terms::TermList list = terms::extractTerms(*er_ixml);
    CloseERechXML(); // the document goes before its texts are copied once more
    return termsJson(std::move(list));
}
