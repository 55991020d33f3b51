// Small PDFs written with qpdf for the tests: a page plus attachments in the
// EmbeddedFiles name tree and/or the catalogue's /AF array, encrypted ones,
// and the hostile kinds (a decompression bomb, a looping name tree, stacked
// filters, a cut-off file).
#pragma once

#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <string>
#include <vector>

namespace pdftest {

struct Anlage {
    Anlage(std::string n, std::string d, bool tree = true, bool af = false, std::string sub = "")
        : name(std::move(n)), data(std::move(d)), inNameTree(tree), inAF(af), subtype(std::move(sub)) {}
    std::string name;
    std::string data;
    bool inNameTree;     // an entry of the EmbeddedFiles name tree
    bool inAF;           // an entry of the catalogue's /AF array
    std::string subtype; // media type of the embedded stream, e.g. "text/xml"
};

// A document with one empty A4 page.
inline void onePage(QPDF& q) {
    q.emptyPDF();
    QPDFObjectHandle page = q.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 595 842] /Resources << >> >>"));
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&q, "q Q"));
    QPDFPageDocumentHelper(q).addPage(QPDFPageObjectHelper(page), false);
}

inline void attach(QPDF& q, const Anlage& a) {
    QPDFEFStreamObjectHelper ef = QPDFEFStreamObjectHelper::createEFStream(q, a.data);
    if (!a.subtype.empty()) ef.setSubtype(a.subtype);
    QPDFObjectHandle fileEntry =
        q.makeIndirectObject(QPDFFileSpecObjectHelper::createFileSpec(q, a.name, ef).getObjectHandle());
    if (a.inNameTree) QPDFEmbeddedFileDocumentHelper(q).replaceEmbeddedFile(a.name, fileEntry);
    if (a.inAF) {
        QPDFObjectHandle root = q.getRoot();
        if (!root.getKey("/AF").isArray()) root.replaceKey("/AF", QPDFObjectHandle::newArray());
        root.getKey("/AF").appendItem(fileEntry);
    }
}

// The PDF as bytes; streams stay as they are (no recompression).
inline std::string bytesOf(QPDF& q, const std::string& userPassword = "",
                           const std::string& ownerPassword = "") {
    QPDFWriter w(q);
    w.setOutputMemory();
    w.setStaticID(true);
    w.setCompressStreams(false);
    w.setDecodeLevel(qpdf_dl_none);
    if (!userPassword.empty() || !ownerPassword.empty())
        w.setR6EncryptionParameters(userPassword.c_str(), ownerPassword.c_str(), true, true, true, true, true,
                                    true, qpdf_r3p_full, true);
    w.write();
    std::shared_ptr<Buffer> b = w.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());
}

inline std::string makePdf(const std::vector<Anlage>& anlagen, const std::string& userPassword = "",
                           const std::string& ownerPassword = "") {
    QPDF q;
    onePage(q);
    for (const Anlage& a : anlagen) attach(q, a);
    return bytesOf(q, userPassword, ownerPassword);
}

// Flate-compresses `size` zero bytes, or `data` when given.
inline std::string deflated(size_t size, const std::string& data = "") {
    std::string out;
    Pl_String sink("sink", nullptr, out);
    Pl_Flate flate("deflate", &sink, Pl_Flate::a_deflate);
    if (!data.empty()) {
        flate.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    } else {
        const std::string chunk(1 << 20, '\0');
        for (size_t left = size; left > 0;) {
            const size_t n = std::min(left, chunk.size());
            flate.write(reinterpret_cast<const unsigned char*>(chunk.data()), n);
            left -= n;
        }
    }
    flate.finish();
    return out;
}

// An attachment `name` whose stream holds `raw` under the filter array `filters`.
inline std::string filteredAttachmentPdf(const std::string& name, const std::string& raw,
                                         const std::string& filters) {
    QPDF q;
    onePage(q);
    attach(q, {name, "x"});
    QPDFObjectHandle fileEntry = QPDFEmbeddedFileDocumentHelper(q).getEmbeddedFile(name)->getObjectHandle();
    fileEntry.getKey("/EF").getKey("/F").replaceStreamData(raw, QPDFObjectHandle::parse(filters),
                                                           QPDFObjectHandle::newNull());
    return bytesOf(q);
}

// factur-x.xml that inflates to 300 MB of zero bytes (made once).
inline const std::string& bombPdf() {
    static const std::string pdf =
        filteredAttachmentPdf("factur-x.xml", deflated(300u * 1024 * 1024), "/FlateDecode");
    return pdf;
}

// factur-x.xml holding `xml` compressed `n` times, under as many filters.
inline std::string stackedFiltersPdf(const std::string& xml, int n) {
    std::string raw = xml, filters = "[";
    for (int i = 0; i < n; ++i) {
        raw = deflated(0, raw);
        filters += " /FlateDecode";
    }
    return filteredAttachmentPdf("factur-x.xml", raw, filters + " ]");
}

// How an EmbeddedFiles name tree loops back on itself.
enum class Loop {
    Self,       // the root is its own only kid
    Grandchild, // the root's kid has the root as its kid
    AfterLeaf,  // the root's kids: a leaf with one entry, then the root
};

// A looping EmbeddedFiles name tree beside an invoice that is in /AF only.
inline std::string loopingNameTreePdf(const std::string& invoiceXml, Loop loop) {
    QPDF q;
    onePage(q);
    attach(q, {"factur-x.xml", invoiceXml, false, true});
    QPDFObjectHandle tree = q.makeIndirectObject(QPDFObjectHandle::newDictionary());
    QPDFObjectHandle kids = QPDFObjectHandle::newArray();
    if (loop == Loop::Self) {
        kids.appendItem(tree);
    } else if (loop == Loop::Grandchild) {
        QPDFObjectHandle kid = q.makeIndirectObject(QPDFObjectHandle::newDictionary());
        kid.replaceKey("/Kids", QPDFObjectHandle::newArray({tree}));
        kid.replaceKey("/Limits", QPDFObjectHandle::parse("[(a) (z)]"));
        kids.appendItem(kid);
    } else {
        QPDFObjectHandle leaf = q.makeIndirectObject(QPDFObjectHandle::newDictionary());
        QPDFObjectHandle fileEntry = q.getRoot().getKey("/AF").getArrayItem(0);
        leaf.replaceKey("/Names",
                        QPDFObjectHandle::newArray({QPDFObjectHandle::newString("a.png"), fileEntry}));
        leaf.replaceKey("/Limits", QPDFObjectHandle::parse("[(a.png) (a.png)]"));
        kids.appendItem(leaf);
        kids.appendItem(tree);
    }
    tree.replaceKey("/Kids", kids);
    QPDFObjectHandle names = QPDFObjectHandle::newDictionary();
    names.replaceKey("/EmbeddedFiles", tree);
    q.getRoot().replaceKey("/Names", names);
    return bytesOf(q);
}

} // namespace pdftest
