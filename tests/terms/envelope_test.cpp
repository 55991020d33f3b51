// "Übertragung": what the header of a Peppol envelope says, as "Alle
// Angaben" lists it after the invoice's own sections, and the invoice's
// terms as they are without the envelope.
#include "envfixture.h"
#include "termsfixture.h"

#include "syntax/envelope.h"
#include "terms/termpage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

struct Loaded {
    std::shared_ptr<dom::Document> doc;
    terms::TermList list;
};

Loaded load(const std::string& xml) {
    dom::LoadError err;
    Loaded l;
    l.doc = dom::Document::loadMemory(xml, err);
    EXPECT_TRUE(l.doc) << err.message;
    if (!l.doc) return l;
    EXPECT_FALSE(syntax::takeOffEnvelope(*l.doc).refused());
    l.list = terms::extractTerms(*l.doc);
    return l;
}

const std::string kInvoice = termfix::ubl("<cbc:ID>R-1</cbc:ID><cbc:IssueDate>2024-03-15</cbc:IssueDate>"
                                          "<cbc:UBLVersionID>2.1</cbc:UBLVersionID>");

} // namespace

TEST(EnvelopeTerms, TransportValuesInOrderWithTheirDisplay) {
    const Loaded l = load(envfix::wrap(kInvoice));
    const struct {
        const char* name;
        const char* display;
        const char* path;
    } expected[] = {
        {"Absender", "0088:4035811991021 (GLN, Schema iso6523-actorid-upis)",
         "sh:StandardBusinessDocumentHeader/sh:Sender/sh:Identifier"},
        {"Empfänger", "0204:991-12345-67 (Leitweg-ID, Schema iso6523-actorid-upis)",
         "sh:StandardBusinessDocumentHeader/sh:Receiver/sh:Identifier"},
        {"Land des Absenders", "Deutschland (DE)",
         "sh:StandardBusinessDocumentHeader/sh:BusinessScope/sh:Scope[3]/sh:InstanceIdentifier"},
        {"Dokumenttyp", "Invoice", "sh:StandardBusinessDocumentHeader/sh:DocumentIdentification/sh:Type"},
        {"Standard", "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2",
         "sh:StandardBusinessDocumentHeader/sh:DocumentIdentification/sh:Standard"},
        {"Version des Standards", "2.1",
         "sh:StandardBusinessDocumentHeader/sh:DocumentIdentification/sh:TypeVersion"},
        {"Dokumenttyp-Kennung",
         "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2::Invoice##urn:cen.eu:en16931:2017::2.1 "
         "(Schema busdox-docid-qns)",
         "sh:StandardBusinessDocumentHeader/sh:BusinessScope/sh:Scope[1]/sh:InstanceIdentifier"},
        {"Prozess", "urn:fdc:peppol.eu:2017:poacc:billing:01:1.0 (Schema cenbii-procid-ubl)",
         "sh:StandardBusinessDocumentHeader/sh:BusinessScope/sh:Scope[2]/sh:InstanceIdentifier"},
        {"Kennung der Übertragung", "4f1e2a7c-0b6d",
         "sh:StandardBusinessDocumentHeader/sh:DocumentIdentification/sh:InstanceIdentifier"},
        {"Erstellt am", "15.03.2024 10:20:30 (UTC+01:00)",
         "sh:StandardBusinessDocumentHeader/sh:DocumentIdentification/sh:CreationDateAndTime"},
    };
    ASSERT_EQ(l.list.transport.size(), std::size(expected));
    for (size_t k = 0; k < std::size(expected); ++k) {
        SCOPED_TRACE(expected[k].name);
        EXPECT_EQ(l.list.transport[k].name, expected[k].name);
        EXPECT_EQ(terms::displayOf(l.list.transport[k]), expected[k].display);
        EXPECT_EQ(l.list.transport[k].path, expected[k].path);
    }
    EXPECT_EQ(l.list.transport[0].value, "0088:4035811991021");
    EXPECT_EQ(l.list.transport[0].scheme, "iso6523-actorid-upis");

    // the invoice's terms and further data are those of the invoice alone
    const terms::TermList plain = termfix::extract(kInvoice);
    ASSERT_EQ(l.list.extras.size(), plain.extras.size());
    EXPECT_EQ(l.list.extras[0].path, "cbc:UBLVersionID");
    std::vector<std::string> a, b;
    for (const terms::FlatTerm& f : terms::flatten(l.list))
        a.push_back(f.entry->path() + "=" + f.entry->value);
    for (const terms::FlatTerm& f : terms::flatten(plain))
        b.push_back(f.entry->path() + "=" + f.entry->value);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(plain.transport.empty());
}

TEST(EnvelopeTerms, PageHasTransportBeforeFurtherData) {
    const Loaded l = load(envfix::wrap(kInvoice));
    const std::vector<terms::PageRow> rows = terms::buildPage(l.list);
    std::vector<std::string> sections;
    for (const terms::PageRow& r : rows)
        if (r.kind == terms::PageRow::Section) sections.push_back(r.caption);
    EXPECT_EQ(sections, (std::vector<std::string>{"Rechnung", "Übertragung", "Weitere Angaben"}));
    auto it = std::find_if(rows.begin(), rows.end(),
                           [](const terms::PageRow& r) { return r.caption == "Absender"; });
    ASSERT_NE(it, rows.end());
    EXPECT_EQ(it->kind, terms::PageRow::Info);
    EXPECT_EQ(it->value, "0088:4035811991021 (GLN, Schema iso6523-actorid-upis)");
    EXPECT_EQ(it->id, "sh:StandardBusinessDocumentHeader/sh:Sender/sh:Identifier");
    EXPECT_EQ(it->entry, nullptr);
    const auto& titles = terms::pageSections();
    const auto at = std::find(titles.begin(), titles.end(), std::string_view("Übertragung"));
    ASSERT_NE(at, titles.end());
    EXPECT_EQ(std::string_view(*(at + 1)), "Weitere Angaben");

    // an invoice alone has no such section
    for (const terms::PageRow& r : terms::buildPage(termfix::extract(kInvoice)))
        EXPECT_NE(r.caption, "Übertragung");
}

// Only what the header has is listed; times and identifiers as written
// where they are not of the known forms.
TEST(EnvelopeTerms, SparseHeaderAndUnusualValues) {
    const struct {
        const char* time;
        const char* display;
    } times[] = {
        {"2024-03-15T10:20:30Z", "15.03.2024 10:20:30 UTC"},
        {"2024-03-15T10:20:30.250-05:00", "15.03.2024 10:20:30.250 (UTC-05:00)"},
        {"2024-03-15T10:20:30", "15.03.2024 10:20:30"},
        {"2024-02-30T10:20:30Z", "2024-02-30T10:20:30Z"},
        {"15.03.2024", "15.03.2024"},
        {"2024-03-15T10:20:30 Uhr", "2024-03-15T10:20:30 Uhr"},
    };
    for (const auto& t : times) {
        SCOPED_TRACE(t.time);
        const std::string head =
            "<sh:StandardBusinessDocumentHeader>"
            "<sh:Sender><sh:Identifier Authority='x-eigen'>9999:1</sh:Identifier></sh:Sender>"
            "<sh:Receiver><sh:Identifier>&lt;b&gt;K&lt;/b&gt;</sh:Identifier></sh:Receiver>"
            "<sh:DocumentIdentification><sh:CreationDateAndTime>" +
            std::string(t.time) +
            "</sh:CreationDateAndTime></sh:DocumentIdentification>"
            "</sh:StandardBusinessDocumentHeader>";
        const Loaded l = load(envfix::wrap({kInvoice}, head));
        ASSERT_EQ(l.list.transport.size(), 3u);
        EXPECT_EQ(terms::displayOf(l.list.transport[0]), "9999:1 (Schema x-eigen)");
        EXPECT_EQ(terms::displayOf(l.list.transport[1]), "<b>K</b>");
        EXPECT_EQ(l.list.transport[2].name, "Erstellt am");
        EXPECT_EQ(terms::displayOf(l.list.transport[2]), t.display);
    }
}
