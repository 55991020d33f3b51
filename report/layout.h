// The report layout as data: report settings, data pipelines, bands and their
// components. Geometry is kept in thousandths of a millimetre, as the
// template file stores it; mm() converts for the layout engine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace report {

inline double mm(int thousandths) {
    return thousandths / 1000.0;
}

struct FontSpec {
    std::string family = "Arial";
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool operator==(const FontSpec&) const = default;
};

enum class Align { Left, Right, Center };

// How a memo breaks a line that does not fit: only between words (an
// over-wide word runs past the edge) or also inside a word.
enum class WordBreak { Words, Chars };

struct Band;

struct Component {
    enum class Kind { Label, DBText, DBMemo, Region, SubReport, PageLabel };
    Kind kind = Kind::Label;
    std::string name;
    std::string text;  // Label: the caption; SubReport: the caption; PageLabel: the
                       // pattern, "{N}" the page, "{M}" the pages, "{Titel}" the title
    std::string field; // DBText, DBMemo
    int left = 0, top = 0, width = 0, height = 0;
    FontSpec font;
    Align align = Align::Left;
    uint32_t color = 0x000000; // text colour, 0xRRGGBB
    int32_t fill = -1;         // background 0xRRGGBB, -1 transparent
    bool border = false;       // Region
    std::string format;        // number format; empty: general number form
    bool blankZero = false;    // a value of 0 prints nothing
    bool stretch = false;      // grows downward with its content
    WordBreak wordBreak = WordBreak::Words;
    bool keepTogether = false;       // never split across pages
    bool onFirstPage = true;         // PageLabel: printed on the first page too
    std::string pipeline;            // SubReport
    std::string behavior;            // SubReport: "section" (own pages) or "inline" (goes on below)
    std::vector<Component> children; // Region
    std::vector<Band> bands;         // SubReport

    bool operator==(const Component&) const;
};

struct Band {
    enum class Kind { Title, Header, Detail, Summary, Footer };
    Kind kind = Kind::Detail;
    int height = 0;
    bool stretch = false;
    bool newPage = false;   // starts on a new page
    int printPosition = -1; // fixed distance from the paper's top edge, -1: none
    int shadeEvery = 0;     // every n-th band gets the shade colour, 0: none
    uint32_t shade = 0xFFFFFF;
    // Detail: a group of records starts at each record whose groupField is
    // not blank; keepGroupTogether moves a group that does not fit on the
    // page whole to the next one (a group taller than a page is divided).
    std::string groupField;
    bool keepGroupTogether = false;
    std::vector<Component> components;
    bool operator==(const Band&) const = default;
};

struct Pipeline {
    std::string name;    // "ppKopf"
    std::string caption; // "Kopf"
    std::string table;
    std::vector<std::string> fields;
    bool operator==(const Pipeline&) const = default;
};

struct ReportSettings {
    std::string name = "ppRep";
    std::string pipeline;
    int paperSize = 9;
    int paperWidth = 210000, paperHeight = 297000;
    int marginLeft = 6350, marginTop = 6350, marginRight = 6350, marginBottom = 6350;
    std::string printJobName = "Report";
    bool singlePageOnly = true;
    bool outline = true;
    bool thumbnails = true;
    std::string searchText = "<Suchtext>";
    std::string exportFormat = "PDF";
    std::string exportFile = "Report.pdf";
    std::string embedFonts = "subset";
    bool encrypt = false;
    int imageCompression = 25;
    bool operator==(const ReportSettings&) const = default;
};

struct Layout {
    ReportSettings settings;
    std::vector<Pipeline> pipelines;
    std::vector<Band> bands; // of the main report, on the main pipeline; a footer
                             // band stands at the bottom of every page
    bool operator==(const Layout&) const = default;
};

// The layout compiled into the program, read from the same template file
// that is delivered beside it.
const Layout& builtinLayout();
// The layout of the check report ("Prüfbericht", TarvBericht.rtm), compiled in.
const Layout& builtinCheckLayout();
// The "Eingang" list's layout (TarvEingang.rtm), compiled in.
const Layout& builtinInboxLayout();

// Reads a template file. On failure returns false, leaves `out` unchanged and
// puts a German message naming the file and the cause into `error`.
bool loadTemplate(const std::string& path, Layout& out, std::string& error);
bool loadTemplateFromMemory(std::string_view bytes, Layout& out, std::string& error);

// Puts a one-line notice on a pale yellow ground under the title: below the
// lowest component of the title band, which grows to hold it (a title band
// is added when the layout has none). Used for an invoice read leniently.
void addTitleNotice(Layout& layout, const std::string& text);

// "TarvDruck.rtm" in the first of `dirs` that holds it; empty when none does.
std::string findTemplate(const std::vector<std::string>& dirs);

inline constexpr const char* kTemplateFileName = "TarvDruck.rtm";

} // namespace report
