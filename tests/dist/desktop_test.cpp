// The desktop integration of dist/: entry and metainfo pass the desktop's own
// checks, name each other by the program's reverse-DNS id and a free license;
// the manual pages render without complaint.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

const std::string kId = "io.github.tarvolinmesko.Tarvolinmesko";

struct Ran {
    int status = -1;
    std::string out; // stdout and stderr
};

Ran run(const std::string& command) {
    Ran r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

bool have(const char* tool) {
    return run(std::string("command -v ") + tool).status == 0;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

TEST(DesktopFiles, EntryAndMetainfoPassTheirChecks) {
    const std::string entry = TARVO_DIST_SOURCE "/" + kId + ".desktop";
    const std::string metainfo = TARVO_DIST_BINARY "/" + kId + ".metainfo.xml";
    const std::string info = slurp(metainfo);
    EXPECT_NE(info.find("<id>" + kId + "</id>"), std::string::npos);
    EXPECT_NE(info.find("<launchable type=\"desktop-id\">" + kId + ".desktop</launchable>"),
              std::string::npos);
    EXPECT_NE(info.find("<project_license>GPL-3.0-or-later</project_license>"), std::string::npos);
    EXPECT_NE(slurp(entry).find("\nIcon=" + kId + "\n"), std::string::npos);
    if (have("desktop-file-validate")) {
        const Ran r = run("desktop-file-validate " + entry);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out, "");
    }
    if (have("appstreamcli")) {
        const Ran r = run("appstreamcli validate --no-net --pedantic " + metainfo);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("W:"), std::string::npos) << r.out;
    }
}

TEST(DesktopFiles, ManualPagesRenderCleanly) {
    if (!have("man")) GTEST_SKIP() << "no man";
    for (const char* page : {"tarvolinmesko", "tarvolinmesko-cli", "tarvolinmesko-print"}) {
        const Ran r = run(std::string("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l ") + TARVO_DIST_BINARY +
                          "/man/" + page + ".1 >/dev/null");
        EXPECT_EQ(r.status, 0) << page << ": " << r.out;
        EXPECT_EQ(r.out, "") << page;
    }
}
