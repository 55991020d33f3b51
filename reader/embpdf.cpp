// The PDF that a UBL invoice carries as Base64 text: decoding, naming and
// writing it into the temporary folder.
#include "reader/mapping.h"
#include "reader/xmlva.h"
#include "fileio/fileio.h"
#include "tempdir/tempdir.h"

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

// Writes the bytes to a fresh file beside the target and renames it over the
// target: an existing file is replaced, and a link of that name is replaced
// itself instead of being followed out of the folder. Failures name the
// target, never the file in between.
void writeReplacing(const std::filesystem::path& target, std::string_view bytes) {
    static std::atomic<unsigned> counter{0};
    const std::string tmp = (target.parent_path() / (".tarvo-" + std::to_string(::getpid()) + "-" +
                                                     std::to_string(++counter) + ".tmp"))
                                .string();
    auto fail = [&](const char* what, int err) {
        fileio::remove(tmp);
        tempdir::release(tmp);
        return ReadFailure(fileio::failure("Die PDF-Datei " + target.string() + what, err));
    };
    tempdir::claim(tmp);
    const int fd = fileio::open(tmp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw fail(" kann nicht angelegt werden", errno);
    bool ok = fileio::writeAll(fd, bytes.data(), bytes.size(), -1, target.string());
    int err = errno;
    if (fileio::close(fd, target.string()) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) throw fail(" kann nicht geschrieben werden", err);
    if (fileio::rename(tmp, target.string()) != 0) throw fail(" kann nicht geschrieben werden", errno);
    tempdir::release(tmp);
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
    std::filesystem::path dir;
    try {
        dir = tempdir::folder();
    } catch (const tempdir::FileError& e) {
        throw ReadFailure(e.what());
    }
    const std::filesystem::path target = dir / pdf.fileName;
    writeReplacing(target, pdf.bytes);
    return target.string();
}
