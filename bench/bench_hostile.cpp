// The whole read of one invoice file as the view window does it (read, every
// line item, the embedded PDF written into ertemp), with the time it takes
// and the peak memory of the process. Each file runs in a process of its own.
//
//   bench_hostile FILE...
#include "reader/xmlva.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

double peakMiB() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss / 1024.0;
}

int runOne(const std::string& file) {
    const fs::path dir = fs::temp_directory_path() / ("tarvo-bench-hostile-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    xmlvaSetProgramDir(dir.string());
    const double base = peakMiB();
    const auto t0 = std::chrono::steady_clock::now();
    std::string result;
    int lines = 0;
    uintmax_t pdfBytes = 0;
    try {
        if (ReadERechXML(file)) {
            for (lines = 1; NextItem(false); ++lines) {}
            const std::string pdf = GetEmbeddedPDF();
            CloseERechXML();
            if (!pdf.empty()) pdfBytes = fs::file_size(pdf);
            result = "gelesen";
        } else {
            result = er_error.substr(0, er_error.find(':')) + " / " + er_detail.substr(0, 60);
        }
    } catch (const std::exception& e) {
        result = std::string("Fehler: ") + e.what();
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::error_code ec;
    const uintmax_t size = fs::file_size(file, ec);
    std::printf("%-28s %9.1f %8.3f %9.1f %9.1f %6d %10.1f  %s\n", fs::path(file).filename().c_str(),
                size / 1048576.0, secs, base, peakMiB(), lines, pdfBytes / 1048576.0, result.c_str());
    fs::remove_all(dir, ec);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::printf("%-28s %9s %8s %9s %9s %6s %10s  %s\n", "file", "file_MiB", "time_s", "base_MiB", "peak_MiB",
                "lines", "pdf_MiB", "result");
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0) {
            const int rc = runOne(argv[i]);
            std::fflush(stdout);
            _exit(rc);
        }
        int st = 0;
        waitpid(pid, &st, 0);
        if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) {
            std::printf("%-28s abgebrochen (Status %d)\n", argv[i], st);
            status = 1;
        }
    }
    return status;
}
