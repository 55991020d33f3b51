#include "terms/mofile.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace terms {

namespace {

constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kMagicSwapped = 0xde120495;

struct Reader {
    const std::string& b;
    bool swap;
    bool ok = true;
    uint32_t u32(size_t at) {
        if (at > b.size() || b.size() - at < 4) {
            ok = false;
            return 0;
        }
        auto c = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])); };
        return swap ? (c(0) << 24 | c(1) << 16 | c(2) << 8 | c(3))
                    : (c(3) << 24 | c(2) << 16 | c(1) << 8 | c(0));
    }
    // The string described at table entry `entry` (length, offset).
    std::string str(size_t entry) {
        const uint32_t len = u32(entry), off = u32(entry + 4);
        if (!ok || off > b.size() || b.size() - off < len) {
            ok = false;
            return {};
        }
        std::string s = b.substr(off, len);
        if (auto nul = s.find('\0'); nul != std::string::npos) s.resize(nul); // first plural form
        return s;
    }
};

} // namespace

std::unordered_map<std::string, std::string> parseMo(const std::string& bytes) {
    std::unordered_map<std::string, std::string> out;
    if (bytes.size() < 28) return out;
    Reader r{bytes, false};
    const uint32_t magic = r.u32(0);
    if (magic == kMagicSwapped)
        r.swap = true;
    else if (magic != kMagic)
        return out;
    const uint32_t n = r.u32(8), orig = r.u32(12), trans = r.u32(16);
    if (n > bytes.size() / 8) return out;
    for (uint32_t i = 0; i < n && r.ok; ++i) {
        std::string id = r.str(orig + size_t{i} * 8);
        std::string tr = r.str(trans + size_t{i} * 8);
        if (!r.ok) break;
        if (!id.empty() && !tr.empty()) out.emplace(std::move(id), std::move(tr));
    }
    if (!r.ok) out.clear();
    return out;
}

std::unordered_map<std::string, std::string> readMoFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseMo(bytes);
}

} // namespace terms
