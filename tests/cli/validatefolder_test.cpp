// "tarvolinmesko-cli validate FOLDER...": folders walked recursively in sorted
// order, other files skipped, unreadable files and folders counted, links in
// a loop, the summary as text and as the last JSON line, the exit codes.
#include "../validate/invoices.h"
#include "cli/validatecmd.h"
#include "faults.h"
#include "filecheck/inorder.h"
#include "shellrun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Folder {
    fs::path dir;
    Folder() {
        dir = fs::temp_directory_path() / ("tarvo-folder-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Folder() { fs::remove_all(dir); }
    std::string write(const std::string& name, const std::string& text) const {
        const fs::path p = dir / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    std::string path(const std::string& name = {}) const {
        return name.empty() ? dir.string() : (dir / name).string();
    }
};

const std::string kBad =
    vtest::with(vtest::kUbl, "<cbc:DocumentCurrencyCode>EUR", "<cbc:DocumentCurrencyCode>EUX");

struct Outcome {
    int status = -1;
    std::string out;
    std::vector<nlohmann::json> lines;
    nlohmann::json summary;
};

Outcome runText(std::vector<std::string> args) {
    Outcome r;
    std::ostringstream out, err;
    r.status = runValidate(std::move(args), out, err);
    r.out = out.str();
    EXPECT_EQ(err.str(), "") << "no progress unless stderr is a terminal";
    return r;
}

Outcome validateJson(std::vector<std::string> args) {
    args.insert(args.begin(), "--json");
    Outcome r = runText(std::move(args));
    std::istringstream in(r.out);
    for (std::string l; std::getline(in, l);) r.lines.push_back(nlohmann::json::parse(l));
    if (!r.lines.empty() && r.lines.back().contains("summary")) {
        r.summary = r.lines.back()["summary"];
        r.lines.pop_back();
    }
    return r;
}

std::vector<std::string> files(const Outcome& r) {
    std::vector<std::string> v;
    for (const auto& l : r.lines) v.push_back(l["file"]);
    return v;
}

// `count` invoices r000.xml … in f, every `every`-th from `at` on invalid; their paths.
std::vector<std::string> numbered(Folder& f, int count, int every, int at) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "r%03d.xml", i);
        names.push_back(f.write(name, i % every == at ? kBad : vtest::kUbl));
    }
    return names;
}

} // namespace

TEST(CliValidateFolder, NestedFoldersInSortedOrderOtherFilesSkipped) {
    Folder f;
    const std::string single = f.write("einzeln.xml", vtest::kCii);
    f.write("ordner/z.xml", vtest::kUbl);
    f.write("ordner/b/2.XML", kBad);
    f.write("ordner/b/a/1.xml", vtest::kCii);
    f.write("ordner/a.Pdf", "kein PDF");
    f.write("ordner/notiz.txt", "nichts");
    f.write("ordner/b/xml", "ohne Endung");
    f.write("ordner/b/a/bild.png", "");
    fs::create_directories(f.path("ordner/leer"));

    // a file as given first, then the folder's files by path
    const Outcome r = validateJson({single, f.path("ordner")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(files(r), (std::vector<std::string>{single, f.path("ordner/a.Pdf"), f.path("ordner/b/2.XML"),
                                                  f.path("ordner/b/a/1.xml"), f.path("ordner/z.xml")}));
    EXPECT_EQ(r.summary["checked"], 5);
    EXPECT_EQ(r.summary["valid"], 3);
    EXPECT_EQ(r.summary["invalid"], 2);
    EXPECT_EQ(r.summary["unreadable"], 0);
    EXPECT_EQ(r.summary["skipped"], 3);
    ASSERT_FALSE(r.summary["rules"].empty()) << r.summary;
    EXPECT_EQ(r.summary["rules"][0], nlohmann::json::parse(R"({"rule": "BR-CL-04", "severity": "fatal",
                                                              "count": 1, "files": 1})"));

    // a folder given with a slash at its end names its files the same way
    EXPECT_EQ(files(validateJson({f.path("ordner") + "/"}))[1], f.path("ordner/b/2.XML"));
}

TEST(CliValidateFolder, SummaryCountsTheMostFrequentRules) {
    Folder f;
    // BR-CL-04 (with BR-CO-15) in three files, BR-CO-15 and BR-CO-16 in two
    for (int i = 0; i < 3; ++i) f.write("w" + std::to_string(i) + ".xml", kBad);
    for (int i = 0; i < 2; ++i)
        f.write("s" + std::to_string(i) + ".xml",
                vtest::with(vtest::kCii, "<ram:GrandTotalAmount>32.10", "<ram:GrandTotalAmount>33.10"));
    f.write("gut.xml", vtest::kUbl);
    const Outcome r = validateJson({f.path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.summary["checked"], 6);
    EXPECT_EQ(r.summary["invalid"], 5);
    EXPECT_EQ(r.summary["rules"], nlohmann::json::parse(R"([
        {"rule": "BR-CO-15", "severity": "fatal", "count": 5, "files": 5},
        {"rule": "BR-CL-04", "severity": "fatal", "count": 3, "files": 3},
        {"rule": "BR-CO-16", "severity": "fatal", "count": 2, "files": 2}])"));

    // the same in German after the reports
    const Outcome text = runText({f.path()});
    const size_t at = text.out.find("\nZusammenfassung: 6 Dateien geprüft\n");
    ASSERT_NE(at, std::string::npos) << text.out;
    const std::string tail = text.out.substr(at);
    EXPECT_NE(tail.find("  gültig: 1\n  ungültig: 5\n  nicht lesbar: 0\n"), std::string::npos) << tail;
    EXPECT_NE(
        tail.find("Häufigste Regeln:\n  BR-CO-15 (Fehler): 5 Befunde in 5 Dateien\n  BR-CL-04 (Fehler): "
                  "3 Befunde in 3 Dateien\n"),
        std::string::npos)
        << tail;
    EXPECT_LT(text.out.find(f.path("w2.xml")), at);
}

TEST(CliValidateFolder, UnreadableFilesAndFoldersAreCounted) {
    Folder f;
    f.write("a/gut.xml", vtest::kUbl);
    f.write("a/gesperrt.xml", vtest::kUbl);
    f.write("b-gesperrt/c.xml", vtest::kUbl);
    fs::create_symlink(f.path("fehlt.xml"), f.path("a/weg.xml")); // a link into nothing
    testutil::InjectFaults faults({{fileio::Op::Open, "gesperrt", EACCES}});
    const Outcome r = validateJson({f.path()});
    EXPECT_EQ(r.status, 1) << "2 is for usage errors only";
    ASSERT_EQ(files(r), (std::vector<std::string>{f.path("a/gesperrt.xml"), f.path("a/gut.xml"),
                                                  f.path("a/weg.xml"), f.path("b-gesperrt")}));
    EXPECT_EQ(r.lines[1]["valid"], true);
    for (size_t i : {0u, 2u, 3u}) {
        EXPECT_EQ(r.lines[i]["valid"], false);
        EXPECT_EQ(r.lines[i]["unreadable"], true);
    }
    EXPECT_NE(r.lines[0]["error"].get<std::string>().find("Keine Berechtigung"), std::string::npos);
    EXPECT_NE(r.lines[2]["error"].get<std::string>().find("Die Datei gibt es nicht."), std::string::npos);
    EXPECT_EQ(r.lines[3]["error"], "Der Ordner kann nicht gelesen werden: Keine Berechtigung.");
    EXPECT_EQ(r.summary["checked"], 4);
    EXPECT_EQ(r.summary["valid"], 1);
    EXPECT_EQ(r.summary["invalid"], 0);
    EXPECT_EQ(r.summary["unreadable"], 3);

    // one file as given keeps its meaning: not valid, exit 1, no summary
    const Outcome one = validateJson({f.path("a/gesperrt.xml")});
    EXPECT_EQ(one.status, 1);
    EXPECT_TRUE(one.summary.is_null());
    ASSERT_EQ(one.lines.size(), 1u);
    EXPECT_EQ(one.lines[0]["unreadable"], true);
}

TEST(CliValidateFolder, EmptyFolder) {
    Folder f;
    const Outcome r = validateJson({f.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_EQ(r.summary, nlohmann::json::parse(R"({"checked": 0, "valid": 0, "invalid": 0, "unreadable": 0,
                                                  "skipped": 0, "rules": []})"));
    const Outcome text = runText({f.path()});
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.out.find("\nZusammenfassung: 0 Dateien geprüft\n"), 0u) << text.out;
    EXPECT_EQ(text.out.find("Häufigste Regeln"), std::string::npos);
}

TEST(CliValidateFolder, LinksInALoopEnd) {
    Folder f;
    f.write("a/r.xml", vtest::kUbl);
    f.write("a/b/s.xml", vtest::kCii);
    f.write("a/c/t.xml", vtest::kCii);
    fs::create_directory_symlink("..", f.path("a/b/hoch"));      // back to a
    fs::create_directory_symlink(".", f.path("a/selbst"));       // a itself
    fs::create_directory_symlink(f.path("a/c"), f.path("zu-c")); // a folder reached twice, no loop
    fs::create_symlink(f.path("a/r.xml"), f.path("a/verweis.xml"));
    const Outcome r = validateJson({f.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(files(r), (std::vector<std::string>{f.path("a/b/s.xml"), f.path("a/c/t.xml"), f.path("a/r.xml"),
                                                  f.path("a/verweis.xml"), f.path("zu-c/t.xml")}));
    EXPECT_EQ(r.summary["skipped"], 2);
}

TEST(CliValidateFolder, ManyFilesStayInOrder) {
    // more files than the workers hold results for at a time
    Folder f;
    const std::vector<std::string> names = numbered(f, 60, 7, 3);
    const Outcome r = validateJson({f.path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(files(r), names);
    for (size_t i = 0; i < r.lines.size(); ++i) EXPECT_EQ(r.lines[i]["valid"], i % 7 != 3) << i;
    EXPECT_EQ(r.summary["invalid"], 9);
}

TEST(CliValidateFolder, ALargeFileIsBegunFirstTheReportsStayInOrder) {
    Folder f;
    std::vector<std::string> names = numbered(f, 40, 5, 1);
    // last in the walk, and far larger than the others: a large note
    const std::string note = "<cbc:Note>" + std::string(400 * 1024, 'x') + "</cbc:Note>";
    const std::string large =
        vtest::with(kBad, "<cbc:DocumentCurrencyCode>", note + "<cbc:DocumentCurrencyCode>");
    names.push_back(f.write("z-large.xml", large));

    // begun among the first, by one of two workers; handed on last
    std::mutex m;
    std::vector<std::string> begun, handed;
    FileWalk walk({f.path()});
    forEachInOrder<std::string>(
        walk,
        [&](const FileWalk::Entry& e) {
            std::lock_guard<std::mutex> lock(m);
            begun.push_back(e.path);
            return e.path;
        },
        [&](std::string&& path) { handed.push_back(std::move(path)); }, 2);
    EXPECT_EQ(handed, names);
    ASSERT_EQ(begun.size(), names.size());
    EXPECT_LT(std::find(begun.begin(), begun.end(), names.back()) - begun.begin(), 3);

    // and its report is the one it has alone
    const Outcome all = validateJson({f.path()});
    EXPECT_EQ(files(all), names);
    const Outcome alone = validateJson({names.back()});
    ASSERT_EQ(alone.lines.size(), 1u);
    EXPECT_EQ(all.lines.back(), alone.lines.front());
    EXPECT_EQ(all.lines.back()["valid"], false);
    for (size_t i = 0; i + 1 < all.lines.size(); ++i) EXPECT_EQ(all.lines[i]["valid"], i % 5 != 1) << i;
}

TEST(CliValidateFolder, AFileBrokenAfterItsRootSaysWhereAmongOthers) {
    // Many CII invoices, then a UBL file cut off after its root: in a process
    // of its own, its schema is compiled while the file is read, and the
    // reading still names the place where the file breaks off.
    Folder f;
    for (int i = 0; i < 40; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "a%03d.xml", i);
        f.write(name, vtest::kCii);
    }
    const std::string cut = f.write("z-cut.xml", vtest::kUbl.substr(0, vtest::kUbl.size() / 2));
    const std::string cli = std::string(TARVO_CLI) + " validate ";
    const testutil::ShellRun all = testutil::runShell(cli + f.path() + " 2>&1");
    const testutil::ShellRun alone = testutil::runShell(cli + cut + " 2>&1");
    const size_t at = all.out.find(cut + ": ");
    ASSERT_NE(at, std::string::npos) << all.out;
    const std::string report = all.out.substr(at, all.out.find("\n\n", at) - at);
    EXPECT_EQ(report + "\n", alone.out);
    EXPECT_NE(alone.out.find("XML-Fehler in Zeile "), std::string::npos) << alone.out;
}

TEST(CliValidateFolder, ThroughTheTool) {
    Folder f;
    f.write("x/gut.xml", vtest::kUbl);
    f.write("x/schlecht.xml", kBad);
    const std::string cli = std::string(TARVO_CLI) + " validate --json ";
    // stderr is no terminal here: nothing but the reports and the summary
    testutil::ShellRun r = testutil::runShell(cli + f.path() + " 2>&1");
    EXPECT_EQ(r.status, 1);
    std::istringstream in(r.out);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(nlohmann::json::parse(lines[2])["summary"]["checked"], 2);
    r = testutil::runShell(cli + f.path("x/gut.xml") + " " + f.path("x") + " >/dev/null 2>&1");
    EXPECT_EQ(r.status, 1);
    f.write("x/schlecht.xml", vtest::kUbl);
    r = testutil::runShell(cli + f.path() + " >/dev/null 2>&1");
    EXPECT_EQ(r.status, 0);

    // a link into nothing: a line of its own in the German report, the run
    // goes on to the files after it, no usage text
    fs::create_symlink(f.path("fehlt.xml"), f.path("x/b-weg.xml"));
    r = testutil::runShell(std::string(TARVO_CLI) + " validate " + f.path() + " 2>&1");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(f.path("x/b-weg.xml") + ": Nicht prüfbar: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Die Datei gibt es nicht."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(f.path("x/schlecht.xml") + ": Gültige"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("nicht lesbar: 1"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Aufruf:"), std::string::npos) << r.out;
}
