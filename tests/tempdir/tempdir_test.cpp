// The temporary folder: German causes of file failures, where the folder is,
// new files under a free name, and the left-overs of programs that ended.
#include "faults.h"
#include "fileio/fileio.h"
#include "tempdir/tempdir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testutil::Fault;
using testutil::InjectFaults;

TEST(FileCause, NamesTheCommonCausesInGermanAndRareOnesAsTheSystemDoes) {
    struct Case {
        int err;
        const char* text;
    } cases[] = {{ENOSPC, "Kein Platz mehr auf dem Datenträger"},
                 {EACCES, "Keine Berechtigung"},
                 {EPERM, "Keine Berechtigung"},
                 {ENOENT, "Der Ordner fehlt"},
                 {ENOTDIR, "Eine Datei steht an Stelle eines Ordners"},
                 {EEXIST, "Eine Datei dieses Namens steht im Weg"},
                 {EROFS, "Der Datenträger ist schreibgeschützt"},
                 {EXDEV, strerror(EXDEV)}};
    for (const Case& c : cases) EXPECT_EQ(fileio::cause(c.err), c.text) << c.err;
    EXPECT_EQ(fileio::failure("Die Datei /t/K1.dbf kann nicht geschrieben werden", ENOSPC),
              "Die Datei /t/K1.dbf kann nicht geschrieben werden: Kein Platz mehr auf dem Datenträger.");
}

// A program folder and a home of the test's own, with the environment that
// names the user's private folders pointing into it.
class TempDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "tarvo-tempdir-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        program = root / "programm";
        fs::create_directories(program);
        for (const char* v : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME"})
            saved.emplace_back(v, std::getenv(v) ? std::getenv(v) : "");
        setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        unsetenv("XDG_CACHE_HOME");
        setenv("HOME", (root / "home").c_str(), 1);
        tempdir::setProgramDir(program.string());
    }
    void TearDown() override {
        tempdir::setProgramDir("");
        for (const auto& [name, value] : saved) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    static unsigned modeOf(const fs::path& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        return st.st_mode & 07777;
    }
    static void touch(const fs::path& p) { std::ofstream(p) << "x"; }
    std::vector<std::string> names(const fs::path& dir) const {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path root, program;
    std::vector<std::pair<std::string, std::string>> saved;
};

TEST_F(TempDirTest, BesideTheProgramWhenThatFolderCanBeWritten) {
    EXPECT_EQ(tempdir::folder(), (program / "ertemp").string() + "/");
    EXPECT_TRUE(fs::is_directory(program / "ertemp"));
    EXPECT_THAT(names(program / "ertemp"), ::testing::IsEmpty()); // the probe is gone
}

TEST_F(TempDirTest, OtherwiseAPrivateFolderOfTheUserWithMode0700) {
    const std::string beside = (program / "ertemp").string();
    struct Case {
        const char* what;
        std::vector<Fault> faults;
        bool runtimeDir;
        fs::path expected;
    } cases[] = {
        // a program folder that cannot be written (root would pass a mode
        // check, so the refusal is injected)
        {"read-only", {{fileio::Op::MakeFolder, beside, EACCES}}, true, root / "run/tarvolinmesko/ertemp"},
        {"ertemp writable no more",
         {{fileio::Op::Open, beside, EROFS}},
         true,
         root / "run/tarvolinmesko/ertemp"},
        {"no runtime folder",
         {{fileio::Op::MakeFolder, beside, EACCES}},
         false,
         root / "home/.cache/tarvolinmesko/ertemp"},
    };
    for (const Case& c : cases) {
        fs::remove_all(root / "run");
        fs::remove_all(root / "home");
        fs::remove_all(program / "ertemp");
        if (c.runtimeDir)
            setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        tempdir::setProgramDir(program.string());
        InjectFaults faults(c.faults);
        EXPECT_EQ(tempdir::folder(), c.expected.string() + "/") << c.what;
        EXPECT_EQ(modeOf(c.expected), 0700u) << c.what;
        EXPECT_EQ(modeOf(c.expected.parent_path()), 0700u) << c.what;
    }
}

// An installed program, or one in a folder not the user's own, never writes
// beside itself, also when it could (root).
TEST_F(TempDirTest, AnInstalledProgramUsesThePrivateFolder) {
    const fs::path foreign = root / "fremd";
    fs::create_directories(foreign);
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    }
    const struct {
        std::string dir;
        bool beside;
    } cases[] = {
        {"/usr/bin", false},
        {"/usr/local/bin", false},
        {"/usr/lib/x86_64-linux-gnu/tarvolinmesko", false},
        {"/opt", false},
        {"/opt/tarvolinmesko/bin/", false},
        {"/usr/../usr/bin", false},
        {program.string(), true},
        {(program / ".." / "programm").string(), true},
        {"/", asRoot},
    };
    for (const auto& c : cases) EXPECT_EQ(tempdir::besideProgram(c.dir), c.beside) << c.dir;
    if (asRoot) {
        EXPECT_FALSE(tempdir::besideProgram(foreign.string()));
    }

    for (const std::string& dir : {std::string("/usr/bin"), foreign.string()}) {
        if (dir == foreign.string() && !asRoot) continue;
        tempdir::setProgramDir(dir);
        EXPECT_EQ(tempdir::folder(), (root / "run/tarvolinmesko/ertemp/").string()) << dir;
        EXPECT_FALSE(fs::exists(fs::path(dir) / "ertemp")) << dir;
    }
}

TEST_F(TempDirTest, AFileInPlaceOfErtempLeadsToThePrivateFolder) {
    touch(program / "ertemp");
    EXPECT_EQ(tempdir::folder(), (root / "run/tarvolinmesko/ertemp/").string());
}

TEST_F(TempDirTest, NoFolderAtAllIsAGermanFailureNamingEachPlace) {
    InjectFaults faults({{fileio::Op::MakeFolder, root.string(), EACCES}});
    try {
        tempdir::folder();
        FAIL() << "no failure";
    } catch (const tempdir::FileError& e) {
        EXPECT_THAT(e.what(), HasSubstr("Der Ordner für temporäre Dateien kann nicht angelegt werden: "));
        EXPECT_THAT(e.what(), HasSubstr((program / "ertemp").string() + ": Keine Berechtigung"));
        EXPECT_THAT(e.what(), HasSubstr("run/tarvolinmesko/ertemp: Keine Berechtigung"));
    }
}

TEST_F(TempDirTest, NewFilesGetAFreeNameAndMode0600) {
    const std::string dir = tempdir::folder();
    touch(dir + "fremd.pdf"); // not ours: never overwritten
    const std::string a = tempdir::writeNewFile(dir, "rechnung.pdf", "A");
    const std::string b = tempdir::writeNewFile(dir, "rechnung.pdf", "B");
    const std::string c = tempdir::writeNewFile(dir, "fremd.pdf", "C");
    EXPECT_EQ(a, dir + "rechnung.pdf");
    EXPECT_EQ(b, dir + "rechnung_2.pdf");
    EXPECT_EQ(c, dir + "fremd_2.pdf");
    EXPECT_EQ(modeOf(a), 0600u);
    std::ifstream in(b);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "B");
    tempdir::removeFile(a);
    // the name is free again, the other window's file stays
    EXPECT_EQ(tempdir::writeNewFile(dir, "rechnung.pdf", "D"), a);
    EXPECT_TRUE(fs::exists(b));
    for (const std::string& p : {a, b, c}) tempdir::removeFile(p);
    EXPECT_THAT(names(dir), ::testing::ElementsAre("fremd.pdf")); // the lock file went too
}

TEST_F(TempDirTest, AFailedWriteNamesTheFileAndLeavesNothing) {
    const std::string dir = tempdir::folder();
    struct Case {
        fileio::Op op;
        int err;
        const char* message;
    } cases[] = {
        {fileio::Op::Open, EACCES, "kann nicht angelegt werden: Keine Berechtigung."},
        {fileio::Op::Write, ENOSPC, "kann nicht geschrieben werden: Kein Platz mehr auf dem Datenträger."},
        {fileio::Op::Close, EIO, "kann nicht geschrieben werden: Ein- oder Ausgabefehler des Datenträgers."},
    };
    for (const Case& c : cases) {
        InjectFaults faults({{c.op, "rechnung", c.err}});
        try {
            tempdir::writeNewFile(dir, "rechnung.pdf", "%PDF");
            ADD_FAILURE() << "no failure";
        } catch (const tempdir::FileError& e) {
            EXPECT_EQ(std::string(e.what()), "Die Datei " + dir + "rechnung.pdf " + c.message);
        }
        EXPECT_THAT(names(dir), ::testing::IsEmpty());
    }
}

namespace {

// Another program: claims and writes `file` in the temporary folder, tells
// through `ready`, then either ends at once without cleaning up (as if
// killed) or runs until killed.
pid_t otherProgram(const fs::path& program, const std::string& file, bool endAtOnce) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        tempdir::setProgramDir(program.string());
        const std::string path = tempdir::folder() + file;
        tempdir::claim(path);
        std::ofstream(path) << "Rechnungsdaten";
        const char c = 1;
        [[maybe_unused]] ssize_t n = write(ready[1], &c, 1);
        if (!endAtOnce) pause();
        _exit(0);
    }
    close(ready[1]);
    char c;
    [[maybe_unused]] ssize_t n = read(ready[0], &c, 1);
    close(ready[0]);
    return pid;
}

} // namespace

TEST_F(TempDirTest, AStartRemovesTheFilesOfEndedProgramsOnly) {
    const fs::path ertemp = program / "ertemp";
    fs::create_directories(ertemp);
    touch(ertemp / "fremd.txt"); // not one of ours

    const pid_t running = otherProgram(program, "P2091606.dbf", false);
    ASSERT_GT(running, 0);
    const pid_t ended = otherProgram(program, "K1091606.dbf", true);
    ASSERT_GT(ended, 0);
    waitpid(ended, nullptr, 0);
    EXPECT_TRUE(fs::exists(ertemp / "K1091606.dbf"));

    // This program starts.
    tempdir::setProgramDir(program.string());
    tempdir::folder();
    const std::string runningLock = ".tarvolinmesko-" + std::to_string(running) + ".lock";
    EXPECT_THAT(names(ertemp), ::testing::ElementsAre(runningLock, "P2091606.dbf", "fremd.txt"));

    // The other program is killed; the next start removes its file as well.
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
    tempdir::setProgramDir(program.string());
    tempdir::folder();
    EXPECT_THAT(names(ertemp), ::testing::ElementsAre("fremd.txt"));
}

TEST_F(TempDirTest, AFileStaysWhenARunningProgramClaimsTheSameName) {
    const fs::path ertemp = program / "ertemp";
    // A running program and one that ended both claimed rechnung.pdf.
    const pid_t running = otherProgram(program, "rechnung.pdf", false);
    const pid_t ended = otherProgram(program, "rechnung.pdf", true);
    waitpid(ended, nullptr, 0);
    tempdir::removeLeftovers(ertemp.string());
    EXPECT_TRUE(fs::exists(ertemp / "rechnung.pdf"));
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
    tempdir::removeLeftovers(ertemp.string());
    EXPECT_THAT(names(ertemp), ::testing::IsEmpty());
}
