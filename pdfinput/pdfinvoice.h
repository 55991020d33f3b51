// PDF input: finds the invoice XML embedded in a PDF (Factur-X, ZUGFeRD,
// XRechnung) with qpdf and hands back its bytes. Knows PDFs, not invoices:
// whether an XML attachment is an invoice is the caller's question.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pdfinput {

// A PDF is recognised by "%PDF-" within its first bytes, whatever its name.
inline constexpr size_t kHeadBytes = 1024;
bool looksLikePdf(std::string_view head);
// Reads the head of the file; false when it cannot be read.
bool isPdfFile(const std::string& path);

struct Limits {
    size_t maxDecoded = 256ull * 1024 * 1024; // bytes of one decoded attachment
    size_t maxFilters = 8;                    // filters stacked on one stream
    size_t maxAttachments = 1000;             // file specifications looked at
};

enum class Outcome {
    Found,       // `xml` holds the invoice attachment `name`
    NoInvoice,   // no attachment is an invoice; `names` lists the attachments
    Encrypted,   // a user password is needed
    Damaged,     // the library could not read it; `reason` says why
    TooLarge,    // attachment `name` decodes to more than the limit
    Unavailable, // the PDF module could not be loaded; `reason` says why
};

struct Result {
    Outcome outcome = Outcome::NoInvoice;
    std::string name;
    std::string xml;
    std::vector<std::string> names;
    std::string reason;

    // The German message and its details for everything but Found.
    std::string message() const;
    std::string details() const;
};

// Answers whether the bytes of an XML attachment are an invoice.
using IsInvoice = std::function<bool(std::string_view xml)>;

// Looks at the attachments of the EmbeddedFiles name tree and of the
// catalogue's /AF array and takes, in this order, the one named factur-x.xml,
// zugferd-invoice.xml, ZUGFeRD-invoice.xml or xrechnung.xml (any letter case),
// else the first XML attachment that `isInvoice` accepts.
Result findInvoice(const std::string& path, const IsInvoice& isInvoice, const Limits& limits = {});
// The same on a PDF in memory; `description` names it in the library's reasons.
Result findInvoiceInMemory(std::string_view pdf, const std::string& description, const IsInvoice& isInvoice,
                           const Limits& limits = {});

} // namespace pdfinput
