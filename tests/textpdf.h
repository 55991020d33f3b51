// PDFs with a text layer for the comparison of PDF and XML: pages of lines
// in Helvetica (WinAnsi), with the invoice attached, and the lines that show
// an invoice's values as a PDF of it would.
#pragma once

#include "pdfcheck/pdfcheck.h"
#include "pdffixture.h"

#include "dom/xmldoc.h"

#include <stdexcept>

namespace pdftest {

// WinAnsi bytes of a UTF-8 text (Latin-1 letters, € as 0x80), escaped for
// a PDF string.
inline std::string pdfString(const std::string& utf8) {
    std::string out = "(";
    for (size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c == 0xE2 && utf8.compare(i, 3, "\xE2\x82\xAC") == 0) {
            out += "\\200";
            i += 2;
            continue;
        }
        if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
            c = static_cast<unsigned char>(((c & 0x1F) << 6) |
                                           (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        }
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        if (c >= 0x80) {
            const char oct[] = {'\\', char('0' + (c >> 6)), char('0' + ((c >> 3) & 7)), char('0' + (c & 7)),
                                0};
            out += oct;
        } else {
            out += char(c);
        }
    }
    return out + ")";
}

// A document whose pages show these lines, with the attachments.
inline std::string textPdf(const std::vector<std::vector<std::string>>& pages,
                           const std::vector<Anlage>& anlagen = {}) {
    QPDF q;
    q.emptyPDF();
    QPDFObjectHandle font = q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    for (const auto& lines : pages) {
        std::string content = "BT /F1 11 Tf 14 TL 56 780 Td\n";
        for (const std::string& l : lines) content += pdfString(l) + " Tj T*\n";
        content += "ET\n";
        QPDFObjectHandle page = q.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Page /MediaBox [0 0 595 842] /Resources << /Font << >> >> >>"));
        page.getKey("/Resources").getKey("/Font").replaceKey("/F1", font);
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&q, content));
        QPDFPageDocumentHelper(q).addPage(QPDFPageObjectHelper(page), false);
    }
    for (const Anlage& a : anlagen) attach(q, a);
    return bytesOf(q);
}

// The values of an invoice that the comparison looks for, a line each, as a
// PDF of the invoice shows them.
inline std::vector<std::string> valueLines(const std::string& xml) {
    dom::LoadError error;
    const auto doc = dom::Document::loadMemory(xml, error);
    if (!doc) throw std::runtime_error(error.message);
    std::vector<std::string> lines;
    for (const pdfcheck::Term& t : pdfcheck::termsToCheck(terms::extractTerms(*doc)))
        lines.push_back(pdfcheck::termText(t));
    return lines;
}

// The invoice with another amount due (CII or UBL).
inline std::string withAmountDue(const std::string& xml, const std::string& amount) {
    for (const char* tag : {"<ram:DuePayableAmount", "<cbc:PayableAmount"}) {
        const size_t at = xml.find(tag);
        if (at == std::string::npos) continue;
        const size_t begin = xml.find('>', at) + 1, end = xml.find('<', begin);
        return xml.substr(0, begin) + amount + xml.substr(end);
    }
    throw std::runtime_error("no amount due in the invoice");
}

} // namespace pdftest
