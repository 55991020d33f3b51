// Reads the report template file: an XML file with the report settings, the
// data pipelines and the bands with their components. Every element and
// attribute is checked, so a mistyped name is reported instead of being
// silently ignored.
#include "layout.h"

#include "dom/xmldoc.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <tuple>

extern const unsigned char tarvoBuiltinTemplate[];
extern const std::size_t tarvoBuiltinTemplateSize;
extern const unsigned char tarvoCheckTemplate[];
extern const std::size_t tarvoCheckTemplateSize;
extern const unsigned char tarvoInboxTemplate[];
extern const std::size_t tarvoInboxTemplateSize;

namespace report {

namespace {

// A template that does not describe a layout; the message is German.
struct TemplateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads the attributes of one element and remembers which ones were used.
class Attrs {
  public:
    explicit Attrs(const dom::Node& n) : n_(n) {}

    bool has(const char* name) const { return n_.attribute(name).has_value(); }

    std::string str(const char* name, bool required = false, std::string def = {}) {
        used_.insert(name);
        auto v = n_.attribute(name);
        if (!v) {
            if (required) fail(std::string("das Attribut \"") + name + "\" fehlt");
            return def;
        }
        return *v;
    }

    int integer(const char* name, bool required = false, int def = 0) {
        std::string s = str(name, required);
        if (s.empty() && !required && !has(name)) return def;
        int v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || p != s.data() + s.size())
            fail(std::string("\"") + name + "\" ist keine ganze Zahl: \"" + s + "\"");
        return v;
    }

    double number(const char* name, double def) {
        std::string s = str(name);
        if (!has(name)) return def;
        double v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || p != s.data() + s.size() || !(v > 0 && v < 1000))
            fail(std::string("\"") + name + "\" ist keine gültige Zahl: \"" + s + "\"");
        return v;
    }

    bool boolean(const char* name, bool def = false) {
        std::string s = str(name);
        if (!has(name)) return def;
        if (s == "true") return true;
        if (s == "false") return false;
        fail(std::string("\"") + name + "\" muss true oder false sein, nicht \"" + s + "\"");
    }

    // #RRGGBB
    uint32_t color(const char* name, bool required, uint32_t def = 0) {
        std::string s = str(name, required);
        if (!has(name)) return def;
        uint32_t v = 0;
        auto [p, ec] = std::from_chars(s.data() + (s.empty() ? 0 : 1), s.data() + s.size(), v, 16);
        if (s.size() != 7 || s[0] != '#' || ec != std::errc() || p != s.data() + s.size())
            fail(std::string("\"") + name + "\" ist keine Farbe der Form #RRGGBB: \"" + s + "\"");
        return v;
    }

    template <typename E>
    E choice(const char* name, std::initializer_list<std::pair<const char*, E>> options, E def) {
        std::string s = str(name);
        if (!has(name)) return def;
        for (auto& [text, value] : options)
            if (s == text) return value;
        fail(std::string("unbekannter Wert \"") + s + "\" für \"" + name + "\"");
    }

    // Every attribute of the element must have been read.
    void done() const {
        for (const auto& [name, value] : n_.attributes())
            if (!used_.count(name)) fail("unbekanntes Attribut \"" + name + "\"");
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw TemplateError("Element <" + n_.nodeName() + "> (Zeile " + std::to_string(n_.line()) +
                            "): " + what);
    }

  private:
    dom::Node n_;
    std::set<std::string, std::less<>> used_;
};

std::vector<dom::Node> elements(const dom::Node& n) {
    std::vector<dom::Node> out;
    for (const auto& c : n.children()) {
        if (c.isElement()) {
            out.push_back(c);
        } else if (c.kind() == dom::NodeKind::Text || c.kind() == dom::NodeKind::CData) {
            throw TemplateError("Element <" + n.nodeName() + ">: unerwarteter Text");
        }
    }
    return out;
}

void geometry(Attrs& a, Component& c) {
    c.left = a.integer("left", true);
    c.top = a.integer("top", true);
    c.width = a.integer("width", true);
    c.height = a.integer("height", true);
    if (c.width < 0 || c.height < 0) a.fail("Breite und Höhe dürfen nicht negativ sein");
}

void textProps(Attrs& a, Component& c) {
    c.font.family = a.str("font", false, "Arial");
    c.font.size = a.number("size", 10);
    c.font.bold = a.boolean("bold");
    c.font.italic = a.boolean("italic");
    c.align = a.choice<Align>(
        "align", {{"left", Align::Left}, {"right", Align::Right}, {"center", Align::Center}}, Align::Left);
    c.color = a.color("color", false, 0x000000);
    c.fill = a.has("fill") ? int32_t(a.color("fill", true)) : -1;
}

std::vector<Band> readBands(const dom::Node& parent, bool inSubReport);

Component readComponent(const dom::Node& n, bool inRegion) {
    Attrs a(n);
    Component c;
    c.name = a.str("name", true);
    const std::string kind = n.nodeName();
    if (kind == "Label") {
        c.kind = Component::Kind::Label;
        c.text = a.str("text", true);
        geometry(a, c);
        textProps(a, c);
    } else if (kind == "DBText" || kind == "DBMemo") {
        c.kind = kind == "DBText" ? Component::Kind::DBText : Component::Kind::DBMemo;
        c.field = a.str("field", true);
        geometry(a, c);
        textProps(a, c);
        c.format = a.str("format");
        c.blankZero = a.boolean("blankZero");
        if (c.kind == Component::Kind::DBMemo) {
            c.stretch = a.boolean("stretch");
            c.wordBreak = a.choice<WordBreak>(
                "wordBreak", {{"words", WordBreak::Words}, {"chars", WordBreak::Chars}}, WordBreak::Words);
            c.keepTogether = a.boolean("keepTogether");
        }
    } else if (kind == "PageLabel") {
        c.kind = Component::Kind::PageLabel;
        c.text = a.str("text", true);
        geometry(a, c);
        textProps(a, c);
        c.onFirstPage = a.boolean("firstPage", true);
    } else if (kind == "Region" && !inRegion) {
        c.kind = Component::Kind::Region;
        geometry(a, c);
        c.fill = a.has("fill") ? int32_t(a.color("fill", true)) : -1;
        c.border = a.boolean("border");
        c.stretch = a.boolean("stretch");
        c.keepTogether = a.boolean("keepTogether");
        for (const auto& e : elements(n)) {
            c.children.push_back(readComponent(e, true));
        }
    } else if (kind == "SubReport" && !inRegion) {
        c.kind = Component::Kind::SubReport;
        c.text = a.str("caption", true);
        c.pipeline = a.str("pipeline", true);
        geometry(a, c);
        c.behavior =
            a.choice<std::string>("behavior", {{"section", "section"}, {"inline", "inline"}}, "section");
        c.bands = readBands(n, true);
    } else {
        throw TemplateError("Element <" + kind + "> ist hier nicht erlaubt (Zeile " +
                            std::to_string(n.line()) + ")");
    }
    if (c.kind != Component::Kind::Region && c.kind != Component::Kind::SubReport && !elements(n).empty())
        a.fail("enthält unerwartete Elemente");
    a.done();
    return c;
}

std::vector<Band> readBands(const dom::Node& parent, bool inSubReport) {
    std::vector<Band> bands;
    for (const auto& n : elements(parent)) {
        if (n.nodeName() != "Band") {
            if (!inSubReport && n.nodeName() == "Pipeline") continue;
            throw TemplateError("Element <" + n.nodeName() + "> ist hier nicht erlaubt (Zeile " +
                                std::to_string(n.line()) + ")");
        }
        Attrs a(n);
        Band b;
        b.kind = a.choice<Band::Kind>("kind",
                                      {{"title", Band::Kind::Title},
                                       {"header", Band::Kind::Header},
                                       {"detail", Band::Kind::Detail},
                                       {"summary", Band::Kind::Summary},
                                       {"footer", Band::Kind::Footer}},
                                      Band::Kind::Detail);
        if (!a.has("kind")) a.fail("das Attribut \"kind\" fehlt");
        b.height = a.integer("height", true);
        if (b.height < 0) a.fail("die Höhe darf nicht negativ sein");
        b.stretch = a.boolean("stretch");
        b.newPage = a.boolean("newPage");
        b.printPosition = a.integer("printPosition", false, -1);
        b.shadeEvery = a.integer("shadeEvery", false, 0);
        if (b.shadeEvery < 0) a.fail("\"shadeEvery\" darf nicht negativ sein");
        b.shade = a.color("shade", b.shadeEvery > 0, 0xFFFFFF);
        b.groupField = a.str("groupField");
        b.keepGroupTogether = a.boolean("keepGroupTogether");
        if (b.keepGroupTogether && b.groupField.empty())
            a.fail("\"keepGroupTogether\" braucht \"groupField\"");
        if (inSubReport && b.kind == Band::Kind::Footer) a.fail("ein Fußband gibt es nur im Bericht selbst");
        a.done();
        for (const auto& e : elements(n)) b.components.push_back(readComponent(e, false));
        for (const auto& other : bands)
            if (other.kind == b.kind) a.fail("dieses Band gibt es schon");
        bands.push_back(std::move(b));
    }
    return bands;
}

void checkPipelines(const Layout& l) {
    auto known = [&](const std::string& name) {
        for (const auto& p : l.pipelines)
            if (p.name == name) return true;
        return false;
    };
    if (!known(l.settings.pipeline))
        throw TemplateError("die Datenquelle \"" + l.settings.pipeline +
                            "\" des Berichts ist nicht definiert");
    for (const auto& b : l.bands)
        for (const auto& c : b.components)
            if (c.kind == Component::Kind::SubReport && !known(c.pipeline))
                throw TemplateError("die Datenquelle \"" + c.pipeline + "\" von " + c.name +
                                    " ist nicht definiert");
}

Layout readLayout(const dom::Document& doc) {
    dom::Node root;
    for (const auto& c : doc.children())
        if (c.isElement()) root = c;
    if (!root || root.nodeName() != "Report") throw TemplateError("das Wurzelelement muss <Report> sein");
    Layout l;
    Attrs a(root);
    ReportSettings& s = l.settings;
    if (a.integer("version", true) != 1) a.fail("unbekannte Version der Druckvorlage");
    s.name = a.str("name", true);
    s.pipeline = a.str("pipeline", true);
    if (a.str("units", true) != "mm") a.fail("als Einheit wird nur mm unterstützt");
    s.paperSize = a.integer("paperSize", false, 9);
    s.paperWidth = a.integer("paperWidth", true);
    s.paperHeight = a.integer("paperHeight", true);
    s.marginLeft = a.integer("marginLeft", true);
    s.marginTop = a.integer("marginTop", true);
    s.marginRight = a.integer("marginRight", true);
    s.marginBottom = a.integer("marginBottom", true);
    // summed in 64 bits: margins near the int limit must not overflow
    if (s.paperWidth <= 0 || s.paperHeight <= 0 || s.marginLeft < 0 || s.marginTop < 0 || s.marginRight < 0 ||
        s.marginBottom < 0 || 1000LL + s.marginTop + s.marginBottom > s.paperHeight ||
        1000LL + s.marginLeft + s.marginRight > s.paperWidth)
        a.fail("Papiergröße und Ränder passen nicht zusammen");
    s.printJobName = a.str("printJobName", false, "Report");
    s.singlePageOnly = a.boolean("singlePageOnly", true);
    s.outline = a.boolean("outline", true);
    s.thumbnails = a.boolean("thumbnails", true);
    s.searchText = a.str("searchText", false, "<Suchtext>");
    s.exportFormat = a.str("exportFormat", false, "PDF");
    s.exportFile = a.str("exportFile", false, "Report.pdf");
    s.embedFonts = a.str("embedFonts", false, "subset");
    s.encrypt = a.boolean("encrypt");
    s.imageCompression = a.integer("imageCompression", false, 25);
    a.done();

    for (const auto& n : elements(root)) {
        if (n.nodeName() != "Pipeline") continue;
        Attrs pa(n);
        Pipeline p;
        p.name = pa.str("name", true);
        p.caption = pa.str("caption", true);
        p.table = pa.str("table");
        std::string fields = pa.str("fields");
        size_t i = 0;
        while (i < fields.size()) {
            size_t j = fields.find(' ', i);
            if (j == std::string::npos) j = fields.size();
            if (j > i) p.fields.push_back(fields.substr(i, j - i));
            i = j + 1;
        }
        pa.done();
        if (!elements(n).empty()) pa.fail("enthält unerwartete Elemente");
        l.pipelines.push_back(std::move(p));
    }
    l.bands = readBands(root, false);
    checkPipelines(l);
    return l;
}

bool load(std::shared_ptr<dom::Document> doc, const dom::LoadError& lerr, const std::string& what,
          Layout& out, std::string& error) {
    const std::string prefix =
        "Die Druckvorlage " + (what.empty() ? std::string() : what + " ") + "kann nicht gelesen werden: ";
    if (!doc) {
        error = prefix + lerr.message;
        return false;
    }
    try {
        Layout l = readLayout(*doc);
        out = std::move(l);
        return true;
    } catch (const TemplateError& e) {
        error = prefix + e.what();
    } catch (const dom::TextError& e) {
        error = prefix + e.what();
    }
    return false;
}

} // namespace

// Written out member by member: clang 14 crashes on a defaulted comparison of
// this type, which holds vectors of itself.
bool Component::operator==(const Component& o) const {
    auto key = [](const Component& c) {
        return std::tie(c.kind, c.name, c.text, c.field, c.left, c.top, c.width, c.height, c.font, c.align,
                        c.color, c.fill, c.border, c.format, c.blankZero, c.stretch, c.wordBreak,
                        c.keepTogether, c.onFirstPage, c.pipeline, c.behavior, c.children, c.bands);
    };
    return key(*this) == key(o);
}

bool loadTemplate(const std::string& path, Layout& out, std::string& error) {
    dom::LoadError lerr;
    auto doc = dom::Document::loadFile(path, lerr);
    return load(doc, lerr, "\"" + path + "\"", out, error);
}

bool loadTemplateFromMemory(std::string_view bytes, Layout& out, std::string& error) {
    dom::LoadError lerr;
    auto doc = dom::Document::loadMemory(bytes, lerr);
    return load(doc, lerr, "", out, error);
}

const Layout& builtinLayout() {
    static const Layout layout = [] {
        Layout l;
        std::string error;
        if (!loadTemplateFromMemory(std::string_view(reinterpret_cast<const char*>(tarvoBuiltinTemplate),
                                                     tarvoBuiltinTemplateSize),
                                    l, error))
            throw std::logic_error("built-in report layout: " + error);
        return l;
    }();
    return layout;
}

const Layout& builtinCheckLayout() {
    static const Layout layout = [] {
        Layout l;
        std::string error;
        if (!loadTemplateFromMemory(
                std::string_view(reinterpret_cast<const char*>(tarvoCheckTemplate), tarvoCheckTemplateSize),
                l, error))
            throw std::logic_error("built-in check report layout: " + error);
        return l;
    }();
    return layout;
}

const Layout& builtinInboxLayout() {
    static const Layout layout = [] {
        Layout l;
        std::string error;
        if (!loadTemplateFromMemory(
                std::string_view(reinterpret_cast<const char*>(tarvoInboxTemplate), tarvoInboxTemplateSize),
                l, error))
            throw std::logic_error("built-in list layout: " + error);
        return l;
    }();
    return layout;
}

void addTitleNotice(Layout& layout, const std::string& text) {
    constexpr int kGap = 500, kHeight = 4498, kPaleYellow = 0xFFF4C2;
    auto it = std::find_if(layout.bands.begin(), layout.bands.end(),
                           [](const Band& b) { return b.kind == Band::Kind::Title; });
    if (it == layout.bands.end()) {
        Band title;
        title.kind = Band::Kind::Title;
        it = layout.bands.insert(layout.bands.begin(), title);
    }
    Band& band = *it;
    int top = 0;
    for (const Component& c : band.components) top = std::max(top, c.top + c.height + kGap);
    const ReportSettings& s = layout.settings;
    Component ground;
    ground.kind = Component::Kind::Region;
    ground.name = "ppNotice";
    ground.top = top;
    ground.width = s.paperWidth - s.marginLeft - s.marginRight;
    ground.height = kHeight;
    ground.fill = kPaleYellow;
    Component label;
    label.kind = Component::Kind::Label;
    label.name = "ppNoticeText";
    label.text = text;
    label.left = 1000;
    label.top = top;
    label.width = ground.width - 2000;
    label.height = kHeight;
    ground.children.push_back(label);
    band.components.push_back(ground);
    band.height = std::max(band.height, top + kHeight + kGap);
}

std::string findTemplate(const std::vector<std::string>& dirs) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const std::string& d : dirs) {
        const fs::path p = fs::path(d) / kTemplateFileName;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

} // namespace report
