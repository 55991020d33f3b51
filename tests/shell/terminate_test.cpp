#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Files in `dir`, without the program's lock file that marks them as its own.
size_t filesIn(const fs::path& dir) {
    std::error_code ec;
    size_t n = 0;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); ++it)
        if (!it->path().filename().string().starts_with(".tarvolinmesko-")) ++n;
    return n;
}

} // namespace

// Ending the session (SIGTERM) closes the windows like the user would, so
// the temporary files of every open invoice are deleted.
TEST(Program, TerminationDeletesTemporaryFiles) {
    const fs::path dir = fs::temp_directory_path() / ("tarvo-term-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path program = dir / "tarvolinmesko";
    fs::copy_file(TARVO_PROGRAM, program);
    const std::string invoice = std::string(TARVO_EXAMPLES) + "/rechnung-ubl-pdf.xml";

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execl(program.c_str(), program.c_str(), invoice.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Wait until the invoice is open: two tables and the PDF in ertemp.
    const fs::path ertemp = dir / "ertemp";
    for (int i = 0; i < 600 && filesIn(ertemp) < 5; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(filesIn(ertemp), 5u);

    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by a signal instead of closing";
    EXPECT_EQ(filesIn(ertemp), 0u);
    EXPECT_TRUE(fs::is_empty(ertemp)); // the lock file went with them
    fs::remove_all(dir);
}
