// The PDF that a UBL invoice carries as Base64 text: decoding, naming and
// writing it into the folder "ertemp" beside the program.
#include "reader/mapping.h"
#include "reader/xmlva.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

// Base64 with the standard alphabet. Every other character (line breaks,
// blanks) is skipped; "=" closes the current group, so leftover bits of a
// padded group never leak into the next one.
std::string embpdfDecodeBase64(std::string_view in) {
    // Value of each byte in the standard alphabet; -1 skipped, -2 padding.
    static const auto table = [] {
        std::array<signed char, 256> t{};
        t.fill(-1);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
        t[static_cast<unsigned char>('=')] = -2;
        return t;
    }();
    std::string out;
    out.reserve(in.size() / 4 * 3 + 3);
    unsigned bits = 0;
    int nbits = 0;
    for (char ch : in) {
        const int v = table[static_cast<unsigned char>(ch)];
        if (v < 0) {
            if (v == -2) bits = nbits = 0; // "=" closes the group
            continue;
        }
        bits = (bits << 6) | unsigned(v);
        nbits += 6;
        if (nbits >= 8) {
            nbits -= 8;
            out.push_back(char((bits >> nbits) & 0xFF));
        }
        bits &= (1u << nbits) - 1;
    }
    return out;
}

namespace {

bool endsWithPdf(std::string_view s) {
    if (s.size() < 4) return false;
    std::string_view e = s.substr(s.size() - 4);
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return e[0] == '.' && lower(e[1]) == 'p' && lower(e[2]) == 'd' && lower(e[3]) == 'f';
}

} // namespace

// The final component of the attribute "filename", ending in ".pdf". Only a
// plain name is accepted, so the file always lands inside the folder.
std::string embpdfFileName(const std::optional<std::string>& attr) {
    if (!attr)
        throw ReadFailure("Der eingebettete PDF-Anhang hat keinen Dateinamen (Attribut „filename“ fehlt).");
    const std::string& full = *attr;
    const size_t cut = full.find_last_of("\\/:");
    std::string name = cut == std::string::npos ? full : full.substr(cut + 1);
    if (name.empty())
        throw ReadFailure("Der Dateiname des eingebetteten PDF-Anhangs ist leer: „" + full + "“.");
    if (name == "." || name == "..")
        throw ReadFailure("Der Dateiname des eingebetteten PDF-Anhangs ist ungültig: „" + full + "“.");
    // Control characters (tabs and line breaks from character references)
    // have no place in a file name that is shown and handed to other programs.
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '_';
    if (!endsWithPdf(name)) name += ".pdf";
    return name;
}

namespace {

std::string errnoText() {
    return std::strerror(errno);
}

// Writes the bytes to a fresh file beside the target and renames it over the
// target: an existing file is replaced, and a link of that name is replaced
// itself instead of being followed out of the folder.
void writeReplacing(const std::filesystem::path& target, std::string_view bytes) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path tmp = target.parent_path() / (".tarvo-" + std::to_string(::getpid()) + "-" +
                                                              std::to_string(++counter) + ".tmp");
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        throw ReadFailure("Die PDF-Datei kann nicht angelegt werden: " + tmp.string() + " (" + errnoText() +
                          ")");
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const std::string why = errnoText();
            ::close(fd);
            ::unlink(tmp.c_str());
            throw ReadFailure("Die PDF-Datei kann nicht geschrieben werden: " + target.string() + " (" + why +
                              ")");
        }
        done += size_t(n);
    }
    if (::close(fd) != 0 || ::rename(tmp.c_str(), target.c_str()) != 0) {
        const std::string why = errnoText();
        ::unlink(tmp.c_str());
        throw ReadFailure("Die PDF-Datei kann nicht geschrieben werden: " + target.string() + " (" + why +
                          ")");
    }
}

} // namespace

bool DecodeEmbeddedPDF(EmbeddedPdf& out) {
    out = EmbeddedPdf();
    if (!er_embpdf) return false;
    const std::optional<std::string> mime = er_embpdf.attribute("mimeCode");
    if (!mime || *mime != "application/pdf") return false;
    EmbeddedPdf pdf;
    pdf.bytes = embpdfDecodeBase64(xmlva::textOf(er_embpdf));
    pdf.fileName = embpdfFileName(er_embpdf.attribute("filename"));
    out = std::move(pdf);
    return true;
}

std::string GetEmbeddedPDF() {
    EmbeddedPdf pdf;
    if (!DecodeEmbeddedPDF(pdf)) return {};
    const std::filesystem::path dir = xmlvaTempDir();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        throw ReadFailure("Der Ordner für temporäre Dateien kann nicht angelegt werden: " + dir.string() +
                          " (" + ec.message() + ")");
    const std::filesystem::path target = dir / pdf.fileName;
    writeReplacing(target, pdf.bytes);
    return target.string();
}
