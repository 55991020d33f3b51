// Invoices in a Peppol transport envelope: read like the invoice inside,
// and an envelope with no invoice, more than one or a broken header
// refused with a message that says which and names the file.
#include "envfixture.h"
#include "reader/readerfixture.h"
#include "reader/xmlva.h"
#include "syntax/envelope.h"

#include <gtest/gtest.h>

#include "../fixtures/cii/ciifixture.h"
#include "../fixtures/ubl/ublfixture.h"

namespace {

// Every header field and the line items of the invoice just read.
std::vector<std::string> snapshot() {
    std::vector<std::string> out;
    for (const ERField& f : erHeaderFields()) {
        if (f.kind == ERField::Text) out.push_back(std::string(f.name) + "=" + *f.text);
        if (f.kind == ERField::Number || f.kind == ERField::Date)
            out.push_back(std::string(f.name) + "=" + std::to_string(*f.number));
    }
    if (er_iline) do
            out.push_back(er_arnr + "|" + er_bez + "|" + std::to_string(er_menge) + "|" +
                          std::to_string(er_gsum));
        while (NextItem(false));
    return out;
}

ReadOptions lenient() {
    ReadOptions o;
    o.lenient = true;
    return o;
}

} // namespace

TEST(EnvelopeRead, GivesWhatTheInvoiceInsideGives) {
    testutil::TempDir dir;
    for (const std::string& invoice : {ublfix::basis(), ciifx::base()}) {
        ASSERT_TRUE(ReadERechXML(dir.write("plain.xml", invoice))) << er_detail;
        EXPECT_FALSE(er_umschlag);
        const std::vector<std::string> plain = snapshot();
        const std::string syntax = er_xmlart;
        CloseERechXML();

        const std::string file = dir.write("umschlag.xml", envfix::wrap(invoice));
        ASSERT_TRUE(ReadERechXML(file)) << er_error << " " << er_detail;
        EXPECT_TRUE(er_umschlag);
        EXPECT_EQ(er_xmlart, syntax);
        EXPECT_EQ(snapshot(), plain);
        CloseERechXML();

        // the document loaded again: the invoice is its root, at its place in the file
        std::string error;
        const auto doc = xmlvaLoadDocument(file, error),
                   alone = xmlvaLoadDocument(dir.path() + "/plain.xml", error);
        ASSERT_TRUE(doc && alone) << error;
        const syntax::Root root = syntax::findRoot(*doc, syntax::Rule::Strict);
        ASSERT_TRUE(root);
        EXPECT_EQ(root.node.line(),
                  syntax::findRoot(*alone, syntax::Rule::Strict).node.line() + envfix::kLineShift);
        EXPECT_TRUE(syntax::envelopeHeader(*doc));
        EXPECT_FALSE(syntax::envelopeHeader(*alone));
    }
}

// The envelope's own prefix and the invoice's are free; the invoice is
// judged as in a file of its own: unprefixed, only the lenient reading takes it.
TEST(EnvelopeRead, InvoiceWithoutPrefixIsReadLeniently) {
    testutil::TempDir dir;
    std::string invoice = ublfix::edit(ublfix::basis(), "<ubl:Invoice xmlns:ubl=", "<Invoice xmlns=");
    invoice = ublfix::edit(invoice, "</ubl:Invoice>", "</Invoice>");
    std::string wrapped = envfix::wrap(invoice);
    // the envelope in the default namespace
    wrapped =
        ublfix::edit(wrapped, "<sh:StandardBusinessDocument xmlns:sh=", "<StandardBusinessDocument xmlns=");
    wrapped = ublfix::edit(wrapped, "</sh:StandardBusinessDocument>", "</StandardBusinessDocument>");
    size_t at;
    while ((at = wrapped.find("sh:")) != std::string::npos) wrapped.erase(at, 3);
    const std::string file = dir.write("umschlag.xml", wrapped);

    EXPECT_FALSE(ReadERechXML(file));
    EXPECT_EQ(er_error, ER_MSG_UNGUELTIG);
    EXPECT_EQ(er_detail, "Die Rechnung im Peppol-Umschlag „Invoice“ ist weder „ubl:Invoice“ noch "
                         "„rsm:CrossIndustryInvoice“.");
    EXPECT_TRUE(xmlvaLenientReadable());
    CloseERechXML();

    ERechXMLGuard guard;
    ASSERT_TRUE(ReadERechXML(file, lenient())) << er_detail;
    EXPECT_TRUE(er_umschlag);
    EXPECT_EQ(er_rnr, "RE-2024-0815");
}

TEST(EnvelopeRead, RefusalsSayWhichAndNameTheFile) {
    const std::string inv = ublfix::basis();
    const std::string order = "<Order xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Order-2\"/>";
    const std::string head = envfix::header();
    auto without = [&](const std::string& from, const std::string& to) {
        return ublfix::cut(head, from, to);
    };
    const struct {
        const char* name;
        std::string xml;
        std::string message, detail;
    } cases[] = {
        {"leer", envfix::wrap(std::vector<std::string>{}), "Der Peppol-Umschlag enthält keine E-Rechnung",
         "Nach dem Kopf steht nichts."},
        {"bestellung", envfix::wrap(std::vector<std::string>{order}),
         "Der Peppol-Umschlag enthält keine E-Rechnung",
         "Nach dem Kopf steht „Order“, keine UBL-Rechnung, UBL-Gutschrift oder CII-Rechnung."},
        {"zwei", envfix::wrap({inv, ciifx::base()}), "Der Peppol-Umschlag enthält mehr als eine E-Rechnung",
         "Der Umschlag enthält 2 Rechnungen: „ubl:Invoice“, „rsm:CrossIndustryInvoice“."},
        // the names shown are bounded however many there are
        {"sieben", envfix::wrap(std::vector<std::string>(7, inv)),
         "Der Peppol-Umschlag enthält mehr als eine E-Rechnung",
         "Der Umschlag enthält 7 Rechnungen: „ubl:Invoice“, „ubl:Invoice“, „ubl:Invoice“, „ubl:Invoice“, "
         "„ubl:Invoice“ und 2 weitere."},
        {"ohnekopf", envfix::wrap({inv}, ""), "Der Peppol-Umschlag ist fehlerhaft",
         "Dem Umschlag fehlt sein Kopf („StandardBusinessDocumentHeader“)."},
        {"kopfhinten", envfix::wrap({inv, "<sh:StandardBusinessDocumentHeader/>"}, ""),
         "Der Peppol-Umschlag ist fehlerhaft",
         "Der Kopf („StandardBusinessDocumentHeader“) steht nicht am Anfang des Umschlags."},
        {"zweikoepfe", envfix::wrap({inv}, head + head), "Der Peppol-Umschlag ist fehlerhaft",
         "Der Umschlag hat mehr als einen Kopf („StandardBusinessDocumentHeader“)."},
        {"ohnesender", envfix::wrap({inv}, without("<sh:Sender>", "</sh:Sender>")),
         "Der Peppol-Umschlag ist fehlerhaft", "Im Kopf des Umschlags fehlt „Sender“."},
        {"leererempfaenger", envfix::wrap({inv}, ublfix::edit(head, "0204:991-12345-67", " ")),
         "Der Peppol-Umschlag ist fehlerhaft", "Im Kopf des Umschlags fehlt „Receiver / Identifier“."},
        {"ohnedokument",
         envfix::wrap({inv}, without("<sh:DocumentIdentification>", "</sh:DocumentIdentification>")),
         "Der Peppol-Umschlag ist fehlerhaft", "Im Kopf des Umschlags fehlt „DocumentIdentification“."},
        {"text", envfix::wrap({inv, "Anhang"}), "Der Peppol-Umschlag ist fehlerhaft",
         "Im Umschlag steht Text außerhalb seiner Elemente."},
        {"beiwerk", envfix::wrap({inv, order}), "Der Peppol-Umschlag ist fehlerhaft",
         "Neben der Rechnung steht im Umschlag „Order“."},
    };
    testutil::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.write(std::string(c.name) + ".xml", c.xml);
        for (const ReadOptions& opt : {ReadOptions{}, lenient()}) {
            EXPECT_FALSE(ReadERechXML(file, opt));
            EXPECT_EQ(er_error, c.message + ": " + file);
            EXPECT_EQ(er_detail, c.detail);
            EXPECT_FALSE(er_umschlag);
            EXPECT_FALSE(xmlvaLenientReadable()); // nothing to offer
            CloseERechXML();
        }
        std::string error;
        EXPECT_FALSE(xmlvaLoadDocument(file, error));
        EXPECT_EQ(error, c.message + ". " + c.detail);
    }
}

// A root of that name in another namespace is no envelope.
TEST(EnvelopeRead, OtherNamespaceIsNoEnvelope) {
    testutil::TempDir dir;
    std::string xml = envfix::wrap(ublfix::basis());
    xml = ublfix::edit(xml, envfix::SBDH, "urn:x");
    EXPECT_FALSE(ReadERechXML(dir.write("x.xml", xml)));
    EXPECT_EQ(er_error, ER_MSG_UNGUELTIG);
    EXPECT_EQ(er_detail, "Das Wurzelelement „sh:StandardBusinessDocument“ ist weder „ubl:Invoice“ noch "
                         "„rsm:CrossIndustryInvoice“.");
    CloseERechXML();
}
