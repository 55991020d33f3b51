#include "report/layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace report;
namespace fs = std::filesystem;

namespace {

const Component* findComponent(const std::vector<Component>& list, const std::string& name) {
    for (const auto& c : list) {
        if (c.name == name) return &c;
        if (const Component* r = findComponent(c.children, name)) return r;
        for (const auto& b : c.bands)
            if (const Component* r = findComponent(b.components, name)) return r;
    }
    return nullptr;
}

const Component* findComponent(const Layout& l, const std::string& name) {
    for (const auto& b : l.bands)
        if (const Component* c = findComponent(b.components, name)) return c;
    return nullptr;
}

const Component& subReport(const Layout& l) {
    const Component* c = findComponent(l, "ppSubReport1");
    if (!c) throw std::runtime_error("no sub-report");
    return *c;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class TemplateFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tarvo_report_" + std::to_string(::getpid()) + "_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string write(const std::string& name, const std::string& content) {
        fs::path p = dir / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    fs::path dir;
};

} // namespace

TEST(BuiltinLayout, ReportSettings) {
    const auto& s = builtinLayout().settings;
    EXPECT_EQ(s.pipeline, "ppKopf");
    EXPECT_EQ(s.paperSize, 9);
    EXPECT_EQ(s.paperWidth, 210000);
    EXPECT_EQ(s.paperHeight, 297000);
    for (int m : {s.marginLeft, s.marginTop, s.marginRight, s.marginBottom}) EXPECT_EQ(m, 6350);
    EXPECT_EQ(s.printJobName, "Report");
    EXPECT_TRUE(s.singlePageOnly);
    EXPECT_TRUE(s.outline);
    EXPECT_TRUE(s.thumbnails);
    EXPECT_EQ(s.searchText, "<Suchtext>");
    EXPECT_EQ(s.exportFormat, "PDF");
    EXPECT_EQ(s.exportFile, "Report.pdf");
    EXPECT_EQ(s.imageCompression, 25);

    const auto& p = builtinLayout().pipelines;
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].caption, "Kopf");
    EXPECT_EQ(p[0].fields, (std::vector<std::string>{"UEB", "BEZ", "WERTL", "WERTR", "WERTM"}));
    EXPECT_EQ(p[1].caption, "Pos");
    EXPECT_EQ(p[1].fields.size(), 10u);
}

TEST(BuiltinLayout, Bands) {
    const auto& l = builtinLayout();
    ASSERT_EQ(l.bands.size(), 4u);
    EXPECT_EQ(l.bands[0].kind, Band::Kind::Title);
    EXPECT_EQ(l.bands[0].height, 8467);
    EXPECT_EQ(l.bands[1].kind, Band::Kind::Detail);
    EXPECT_EQ(l.bands[1].height, 4498);
    EXPECT_TRUE(l.bands[1].stretch);
    EXPECT_EQ(l.bands[1].shadeEvery, 2);
    EXPECT_EQ(l.bands[1].shade, 0xEEEEEEu);
    // each heading with its rows stays on one page
    EXPECT_EQ(l.bands[1].groupField, "UEB");
    EXPECT_TRUE(l.bands[1].keepGroupTogether);
    EXPECT_EQ(l.bands[2].kind, Band::Kind::Footer);
    EXPECT_EQ(l.bands[2].height, 6000);
    EXPECT_EQ(l.bands[3].kind, Band::Kind::Summary);
    EXPECT_EQ(l.bands[3].height, 5027);
    EXPECT_TRUE(l.bands[3].newPage);

    // the footer: the title on follow-up pages, the page of the pages on every one
    ASSERT_EQ(l.bands[2].components.size(), 2u);
    const Component& title = l.bands[2].components[0];
    EXPECT_EQ(title.kind, Component::Kind::PageLabel);
    EXPECT_EQ(title.text, "{Titel}");
    EXPECT_FALSE(title.onFirstPage);
    const Component& page = l.bands[2].components[1];
    EXPECT_EQ(page.kind, Component::Kind::PageLabel);
    EXPECT_EQ(page.text, "Seite {N} von {M}");
    EXPECT_TRUE(page.onFirstPage);
    EXPECT_EQ(page.align, Align::Right);
    EXPECT_EQ(page.left + page.width, 197300);

    const Component& sub = subReport(l);
    EXPECT_EQ(sub.text, "Positionen");
    EXPECT_EQ(sub.pipeline, "ppPos");
    EXPECT_EQ(sub.width, 197300);
    ASSERT_EQ(sub.bands.size(), 2u);
    EXPECT_EQ(sub.bands[0].kind, Band::Kind::Header);
    EXPECT_EQ(sub.bands[0].height, 7938);
    EXPECT_EQ(sub.bands[0].printPosition, 10000);
    EXPECT_EQ(sub.bands[1].kind, Band::Kind::Detail);
    EXPECT_EQ(sub.bands[1].height, 11906);
    EXPECT_EQ(sub.bands[1].shadeEvery, 2);

    const Component* r2 = findComponent(l, "ppRegion2");
    ASSERT_TRUE(r2);
    EXPECT_EQ(r2->fill, 0xC0C0C0);
    EXPECT_FALSE(r2->border);
    EXPECT_EQ(r2->children.size(), 6u);
    const Component* r1 = findComponent(l, "ppRegion1");
    ASSERT_TRUE(r1);
    EXPECT_EQ(r1->fill, -1);
    EXPECT_TRUE(r1->stretch);
    EXPECT_TRUE(r1->keepTogether);
    EXPECT_EQ(r1->children.size(), 10u);
}

TEST(BuiltinLayout, Components) {
    struct Row {
        const char* name;
        const char* shows; // field or caption
        int left, top, width, height;
        double size;
        bool bold;
        Align align;
        const char* format;
        bool blankZero;
    };
    const auto L = Align::Left, R = Align::Right;
    const Row rows[] = {
        {"ppLabel1", "E-Rechnung Druckansicht", -272, 794, 47361, 4762, 12, false, L, "", false},
        {"ppDBText13", "UEB", 27, -41, 66154, 4498, 10, true, L, "", false},
        {"ppDBText1", "BEZ", -82, -41, 66154, 4498, 10, false, L, "", false},
        {"ppDBText3", "WERTL", 67469, -41, 129844, 4498, 10, false, L, "", false},
        {"ppDBText4", "WERTR", 67469, -41, 40000, 4498, 10, false, R, "", false},
        {"ppDBMemo1", "WERTM", 67204, 0, 130033, 4549, 10, false, L, "", false},
        {"ppLabel2", "Artikelnummer", 1058, 1058, 22225, 4234, 10, false, L, "", false},
        {"ppLabel3", "Bezeichnung/Text", 28840, 1058, 27517, 4233, 10, false, L, "", false},
        {"ppLabel4", "Menge", 113214, 1058, 10318, 4234, 10, false, R, "", false},
        {"ppLabel5", "VK/Preis per", 125562, 1058, 19579, 4234, 10, false, R, "", false},
        {"ppLabel6", "Rab./VK-2", 148872, 1058, 15875, 4234, 10, false, R, "", false},
        {"ppLabel7", "Pos.Summe/Mw%", 166688, 1058, 28575, 4234, 10, false, R, "", false},
        {"ppDBText2", "ARNR", 1058, 1323, 23125, 4498, 10, false, L, "", false},
        {"ppDBText5", "BEZ", 25400, 1323, 75631, 4498, 10, false, L, "", false},
        {"ppDBMemo2", "TEXT", 25400, 5932, 75631, 947, 10, false, L, "", false},
        {"ppDBText6", "MENGE", 101790, 1588, 21609, 4498, 10, false, R, "#,0.00;-#,0.00", true},
        {"ppDBText7", "VK", 125494, 1588, 19796, 4498, 10, false, R, "#,0.00' €';-#,0.00' €'", true},
        {"ppDBText8", "PP", 125420, 6011, 19796, 4498, 10, false, R, "", true},
        {"ppDBText9", "RAB", 148419, 1323, 15543, 4498, 10, false, R, "#,0.00' %';-#,0.00' %'", true},
        {"ppDBText10", "VKN", 148432, 5821, 15610, 4498, 10, false, R, "#,0.00' €';-#,0.00' €'", true},
        {"ppDBText11", "GSUM", 166617, 1588, 19903, 4498, 10, false, R, "#,0.00' €';-#,0.00' €'", true},
        {"ppDBText12", "MWPROZ", 179123, 5821, 15610, 4498, 10, false, R, "#,0.00' %';-#,0.00' %'", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const Component* c = findComponent(builtinLayout(), r.name);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->kind == Component::Kind::Label ? c->text : c->field, r.shows);
        EXPECT_EQ(c->left, r.left);
        EXPECT_EQ(c->top, r.top);
        EXPECT_EQ(c->width, r.width);
        EXPECT_EQ(c->height, r.height);
        EXPECT_EQ(c->font.family, "Arial");
        EXPECT_EQ(c->font.size, r.size);
        EXPECT_EQ(c->font.bold, r.bold);
        EXPECT_EQ(c->align, r.align);
        EXPECT_EQ(c->format, r.format);
        EXPECT_EQ(c->blankZero, r.blankZero);
        EXPECT_EQ(c->color, 0x000000u);
        EXPECT_EQ(c->fill, -1);
    }
    const Component* m1 = findComponent(builtinLayout(), "ppDBMemo1");
    EXPECT_TRUE(m1->stretch);
    EXPECT_EQ(m1->wordBreak, WordBreak::Chars);
    EXPECT_TRUE(m1->keepTogether);
    const Component* m2 = findComponent(builtinLayout(), "ppDBMemo2");
    EXPECT_TRUE(m2->stretch);
    EXPECT_EQ(m2->wordBreak, WordBreak::Words);
}

TEST(TemplateFile, DeliveredFileHoldsTheBuiltinLayout) {
    EXPECT_EQ(readFile(TARVO_TEMPLATE_DELIVERED), readFile(TARVO_TEMPLATE_SOURCE));
    for (const char* path : {TARVO_TEMPLATE_DELIVERED, TARVO_TEMPLATE_SOURCE}) {
        Layout l;
        std::string error;
        ASSERT_TRUE(loadTemplate(path, l, error)) << error;
        EXPECT_TRUE(l == builtinLayout()) << path;
    }
}

TEST_F(TemplateFiles, LoadingReplacesTheLayout) {
    std::string text = readFile(TARVO_TEMPLATE_SOURCE);
    auto at = text.find("E-Rechnung Druckansicht");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 23, "Probedruck");
    at = text.find("left=\"67469\" top=\"-41\" width=\"40000\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 12, "left=\"70000\"");

    Layout l = builtinLayout();
    std::string error;
    ASSERT_TRUE(loadTemplate(write("TarvDruck.rtm", text), l, error)) << error;
    EXPECT_EQ(findComponent(l, "ppLabel1")->text, "Probedruck");
    EXPECT_EQ(findComponent(l, "ppDBText4")->left, 70000);
    EXPECT_FALSE(l == builtinLayout());
}

TEST_F(TemplateFiles, UnreadableTemplateIsReportedAndChangesNothing) {
    const std::string good = readFile(TARVO_TEMPLATE_SOURCE);
    auto edit = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        auto at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) t.replace(at, from.size(), to);
        return t;
    };
    struct Case {
        const char* what;
        std::string content; // empty: the file does not exist
        const char* message; // part of the error text
    } cases[] = {
        {"missing", "", "Die Datei gibt es nicht."},
        {"empty", " ", "XML"},
        {"not xml", "Dies ist keine Vorlage", "XML"},
        {"truncated", good.substr(0, good.size() / 2), "XML-Fehler"},
        {"other root", "<Layout version=\"1\"/>", "<Report>"},
        {"unknown attribute", edit("stretch=\"true\" shadeEvery", "strech=\"true\" shadeEvery"), "strech"},
        {"bad number", edit("height=\"8467\"", "height=\"8,467\""), "8,467"},
        {"unknown element", edit("<Label name=\"ppLabel1\"", "<Lable name=\"ppLabel1\""), "Lable"},
        {"bad colour", edit("shade=\"#EEEEEE\"", "shade=\"silver\""), "silver"},
        {"unknown pipeline", edit("pipeline=\"ppPos\"", "pipeline=\"ppPosX\""), "ppPosX"},
        {"newer version", edit("version=\"1\"", "version=\"2\""), "Version"},
        {"keeping groups without a group field", edit("groupField=\"UEB\" ", ""), "groupField"},
        {"footer in a sub-report",
         edit("<Band kind=\"header\" height=\"7938\"",
              "<Band kind=\"footer\" height=\"10\"/><Band kind=\"header\" height=\"7938\""),
         "Fußband"},
        {"page label without text", edit("text=\"Seite {N} von {M}\" ", ""), "text"},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE Report [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
         "<Report version=\"1\" name=\"&x;\"/>",
         "extern"},
    };
    // A folder or a pipe given as template is said as such; nothing blocks.
    fs::create_directories(dir / "Ordner.rtm");
    ASSERT_EQ(::mkfifo((dir / "pipe.rtm").c_str(), 0600), 0);
    const struct {
        const char* name;
        const char* message;
    } places[] = {
        {"Ordner.rtm", "Das ist ein Ordner, keine Datei."},
        {"pipe.rtm", "Das ist keine gewöhnliche Datei, sondern ein Gerät, eine Pipe oder ein Socket."}};
    for (const auto& p : places) {
        Layout l = builtinLayout();
        std::string error;
        const std::string path = (dir / p.name).string();
        EXPECT_FALSE(loadTemplate(path, l, error));
        EXPECT_EQ(error, "Die Druckvorlage \"" + path + "\" kann nicht gelesen werden: " + p.message);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path =
            c.content.empty() ? (dir / "fehlt.rtm").string() : write(std::string(c.what) + ".rtm", c.content);
        Layout l = builtinLayout();
        std::string error;
        EXPECT_FALSE(loadTemplate(path, l, error));
        EXPECT_EQ(error.rfind("Die Druckvorlage \"" + path + "\" kann nicht gelesen werden: ", 0), 0u)
            << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(l == builtinLayout());
    }
}

TEST_F(TemplateFiles, TemplateIsFoundInTheFirstFolderThatHoldsIt) {
    const std::string tools = (dir / "tools").string();
    EXPECT_EQ(findTemplate({dir.string(), tools}), "");
    const std::string inTools = write("tools/TarvDruck.rtm", "x");
    EXPECT_EQ(findTemplate({dir.string(), tools}), inTools);
    const std::string beside = write("TarvDruck.rtm", "x");
    EXPECT_EQ(findTemplate({dir.string(), tools}), beside);
}
