// The command-line tool's usage: --help and --version on standard output
// (exit 0), the usage on standard error for no or wrong arguments (exit 2).
#include "reader/readerfixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace {

struct Result {
    int code = -1;
    std::string out, err;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

Result run(const testutil::TempDir& dir, const std::string& args) {
    const std::string out = dir.path() + "/out", err = dir.path() + "/err";
    const int st = std::system((std::string(TARVO_CLI) + " " + args + " >" + out + " 2>" + err).c_str());
    Result r;
    r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

} // namespace

TEST(CliUsage, HelpAndVersionOnStandardOutput) {
    testutil::TempDir dir;
    for (const char* help : {"--help", "-h"}) {
        const Result r = run(dir, help);
        EXPECT_EQ(r.code, 0) << help;
        EXPECT_EQ(r.out.rfind("Aufruf: tarvolinmesko-cli", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("tarvolinmesko-cli fields [--lenient] DATEI"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("tarvolinmesko-cli terms [--lenient] DATEI"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("tarvolinmesko-cli print [--lenient] [--all] DATEI --pdf"), std::string::npos)
            << r.out;
        EXPECT_EQ(r.err, "");
    }
    const Result v = run(dir, "--version");
    EXPECT_EQ(v.code, 0);
    EXPECT_EQ(v.out, "tarvolinmesko-cli " TARVO_VERSION "\n");
    EXPECT_EQ(v.err, "");
}

TEST(CliUsage, NoOrWrongArgumentsGiveTheUsageOnStandardError) {
    testutil::TempDir dir;
    const std::string help = run(dir, "--help").out;
    for (const char* args :
         {"", "fields", "fields a.xml b.xml", "terms --lenient", "validate", "validate --json", "--help x"}) {
        SCOPED_TRACE(args);
        const Result r = run(dir, args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, help);
    }
}

// A command that does not exist is named, with the one usage line of the
// command nearest to it.
TEST(CliUsage, UnknownCommandNamesTheNearestOne) {
    testutil::TempDir dir;
    const struct {
        const char* args;
        const char* said;
    } cases[] = {
        {"valdate x.xml", "Unbekannter Befehl „valdate“\nAufruf: tarvolinmesko-cli validate [--json] "
                          "DATEI|ORDNER...\n"},
        {"feilds x.xml", "Unbekannter Befehl „feilds“\nAufruf: tarvolinmesko-cli fields [--lenient] DATEI\n"},
        {"term", "Unbekannter Befehl „term“\nAufruf: tarvolinmesko-cli terms [--lenient] DATEI\n"},
        {"--hilfe", "Unbekannter Befehl „--hilfe“\nAufruf: tarvolinmesko-cli --help\n"},
        {"--verison", "Unbekannter Befehl „--verison“\nAufruf: tarvolinmesko-cli --version\n"},
    };
    for (const auto& c : cases) {
        const Result r = run(dir, c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(r.err, c.said) << c.args;
    }
}

// The tool starts quickly because it loads neither Qt nor the PDF library:
// Qt only in the print program, qpdf only as a module when a PDF is opened.
TEST(CliUsage, LoadsNoGuiAndNoPdfLibrary) {
    testutil::TempDir dir;
    const std::string libs = dir.path() + "/libs";
    ASSERT_EQ(std::system(("LD_TRACE_LOADED_OBJECTS=1 " + std::string(TARVO_CLI) + " >" + libs).c_str()), 0);
    const std::string loaded = slurp(libs);
    EXPECT_NE(loaded.find("libxml2"), std::string::npos) << loaded;
    EXPECT_EQ(loaded.find("libQt6"), std::string::npos) << loaded;
    EXPECT_EQ(loaded.find("libqpdf"), std::string::npos) << loaded;
}
