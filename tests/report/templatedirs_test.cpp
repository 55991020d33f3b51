// The report template is looked for beside the program, in "tools", in the
// user's and the system's data folders, then in the installation's own.
#include "report/layout.h"
#include "report/templatedirs.h"

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the life of the object.
class EnvVar {
  public:
    EnvVar(const char* name, const std::string& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name_, QByteArray::fromStdString(value));
    }
    ~EnvVar() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

  private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

class TemplateSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("tarvo-tplsearch-" + std::to_string(::getpid()));
        fs::remove_all(root);
        program = root / "inst" / "bin";
        fs::create_directories(program);
    }
    void TearDown() override { fs::remove_all(root); }
    std::string put(const fs::path& folder) {
        fs::create_directories(folder);
        const fs::path p = folder / report::kTemplateFileName;
        std::ofstream(p) << "x";
        return p.lexically_normal().string();
    }
    fs::path root, program;
};

} // namespace

TEST_F(TemplateSearch, FirstFolderThatHoldsTheTemplateWins) {
    EnvVar home("XDG_DATA_HOME", (root / "home").string());
    EnvVar dirs("XDG_DATA_DIRS", (root / "sys1").string() + ":" + (root / "sys2").string());
    const std::string dir = program.string();
    EXPECT_EQ(report::locateTemplate(dir), "");

    // In search order; each is removed in turn, so that the next one shows.
    const std::vector<std::string> places = {
        put(program),
        put(program / "tools"),
        put(root / "home" / "tarvolinmesko"),
        put(root / "sys1" / "tarvolinmesko"),
        put(root / "sys2" / "tarvolinmesko"),
        put(root / "inst" / "share" / "tarvolinmesko"),
    };
    for (const std::string& p : places) {
        EXPECT_EQ(report::locateTemplate(dir), p);
        fs::remove(p);
    }
    EXPECT_EQ(report::locateTemplate(dir), "");
}

TEST_F(TemplateSearch, EachFolderIsLookedAtOnce) {
    // The installation's data folder is also one of the system's.
    const fs::path share = root / "inst" / "share";
    EnvVar home("XDG_DATA_HOME", (root / "home").string());
    EnvVar dirs("XDG_DATA_DIRS", share.string());
    const std::vector<std::string> got = report::templateDirs(program.string());
    const std::vector<std::string> want = {program.string(), (program / "tools").string(),
                                           (root / "home" / "tarvolinmesko").string(),
                                           (share / "tarvolinmesko").string()};
    EXPECT_EQ(got, want);
}
