// Helpers for the hostile-input tests: a program folder of the test's own
// with a secret file beside it, a snapshot of a folder tree, a local listener
// that notices any attempt to fetch a URL, and the example invoice with edits.
#pragma once

#include "reader/xmlva.h"
#include "shellrun.h"

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace hostile {

namespace fs = std::filesystem;

inline std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every entry below `root` with its kind, size and modification time.
using Tree = std::map<std::string, std::string>;
inline Tree snapshot(const fs::path& root) {
    Tree t;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& p = it->path();
        std::string what = it->is_symlink() ? "link" : it->is_directory() ? "dir" : "file";
        if (what == "file")
            what += " " + std::to_string(it->file_size()) + " " +
                    std::to_string(fs::last_write_time(p).time_since_epoch().count());
        t[fs::relative(p, root).string()] = what;
    }
    return t;
}

// What changed between two snapshots, as "+name", "-name" or "~name".
inline std::vector<std::string> changes(const Tree& before, const Tree& after) {
    std::vector<std::string> out;
    for (const auto& [name, what] : after) {
        auto b = before.find(name);
        if (b == before.end())
            out.push_back("+" + name);
        else if (b->second != what)
            out.push_back("~" + name);
    }
    for (const auto& [name, what] : before)
        if (!after.count(name)) out.push_back("-" + name);
    return out;
}

// A TCP port on 127.0.0.1 that accepts nothing by itself; connected() tells
// whether anybody tried to connect since it was opened.
class Listener {
  public:
    Listener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            ADD_FAILURE() << "no local listener";
        port_ = ntohs(a.sin_port);
    }
    ~Listener() {
        if (fd_ >= 0) ::close(fd_);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
    }
    bool connected() const {
        const int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) return false;
        ::close(c);
        return true;
    }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// A fresh folder standing for the program's folder (its ertemp is the
// temporary folder) with a secret file that no read may reveal.
class HostileTest : public ::testing::Test {
  protected:
    static constexpr const char* kSecret = "GEHEIM-7f3a";

    void SetUp() override {
        static int n = 0;
        root = fs::temp_directory_path() /
               ("tarvo-hostile-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
        programDir = root / "programm";
        fs::create_directories(programDir);
        secret = (root / "geheim.txt").string();
        std::ofstream(secret) << kSecret;
        std::ofstream(root / "geheim.dtd") << "<!ENTITY geheim SYSTEM 'file://" + secret +
                                                  "'>"
                                                  "<!ENTITY offen '" +
                                                  kSecret + "'>";
        xmlvaSetProgramDir(programDir.string());
    }
    void TearDown() override {
        xmlvaSetProgramDir("");
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    std::string write(const std::string& name, const std::string& content) const {
        const fs::path p = root / name;
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    // Changes below the test's folder outside programm/ertemp.
    std::vector<std::string> changesOutsideErtemp(const Tree& before) const {
        std::vector<std::string> out;
        const std::string ertemp = (fs::path("programm") / "ertemp").string();
        for (const std::string& c : changes(before, snapshot(root)))
            if (c.compare(1, ertemp.size(), ertemp) != 0) out.push_back(c);
        return out;
    }

    fs::path root, programDir;
    std::string secret;
};

// The example UBL invoice.
// `tarvolinmesko-cli fields FILE`: exit status and what it wrote, stderr included.
inline testutil::ShellRun runFields(const std::string& file) {
    return testutil::runShell(std::string(TARVO_CLI) + " fields '" + file + "' 2>&1");
}

inline std::string ublExample() {
    static const std::string text = readText(std::string(TARVO_EXAMPLES) + "/rechnung-ubl.xml");
    return text;
}

// `xml` with the first occurrence of `from` replaced by `to`.
inline std::string replaced(std::string xml, const std::string& from, const std::string& to) {
    const size_t pos = xml.find(from);
    if (pos == std::string::npos) {
        ADD_FAILURE() << "not found: " << from;
        return xml;
    }
    return xml.replace(pos, from.size(), to);
}

// The example with a document type declaration before its root element.
inline std::string withDoctype(const std::string& decl, const std::string& xml = ublExample()) {
    return replaced(xml, "<ubl:Invoice ", decl + "\n<ubl:Invoice ");
}

// The example whose first note holds `content` (markup allowed).
inline std::string withNote(const std::string& content, const std::string& xml = ublExample()) {
    return replaced(xml, "<cbc:Note>Vielen Dank für Ihren Auftrag.</cbc:Note>",
                    "<cbc:Note>" + content + "</cbc:Note>");
}

// Every header text field of the last read, joined.
inline std::string allHeaderText() {
    std::string all;
    for (const ERField& f : erHeaderFields())
        if (f.text) all += *f.text + "\n";
    return all + er_error + "\n" + er_detail;
}

} // namespace hostile
