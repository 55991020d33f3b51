#include "cli/termsjson.h"

#include "reader/xmlva.h"

using json = nlohmann::ordered_json;

json termsJson(const terms::TermList& list) {
    json out = json::array();
    for (const terms::FlatTerm& f : terms::flatten(list)) {
        const terms::TermEntry& e = *f.entry;
        json o = json::object();
        o["id"] = e.def->id;
        o["name"] = e.def->name;
        o["group"] = f.group ? json(f.group->id) : json(nullptr);
        o["value"] = e.isGroup() ? json(nullptr) : json(e.value);
        o["display"] = e.display;
        if (!e.scheme.empty()) o["scheme"] = e.scheme;
        if (!e.schemeVersion.empty()) o["schemeVersion"] = e.schemeVersion;
        if (!e.unit.empty()) o["unit"] = e.unit;
        if (!e.currency.empty()) o["currency"] = e.currency;
        if (!e.mime.empty()) o["mimeCode"] = e.mime;
        if (!e.fileName.empty()) o["filename"] = e.fileName;
        o["path"] = e.path;
        out.push_back(std::move(o));
    }
    for (const terms::ExtraEntry& x : list.extras)
        out.push_back(json{{"id", nullptr},
                           {"name", "Weitere Angabe"},
                           {"group", nullptr},
                           {"value", x.value},
                           {"display", x.value},
                           {"path", x.path}});
    return out;
}

json termsOfFile(const std::string& file, bool& ok, std::string& message, const ReadOptions& read) {
    const ERechXMLGuard invoice;
    ok = ReadERechXML(file, read);
    message.clear();
    if (!ok) message = er_error + (er_detail.empty() ? "" : "\n" + er_detail);
    return er_ixml ? termsJson(terms::extractTerms(*er_ixml)) : json::array();
}
