// The seller's values as labelled: "USt.-ID" is the VAT identifier when the
// party has one besides other tax registrations, "E-Mail" only an
// electronic address without a scheme or with the scheme "EM". Strict and
// lenient, UBL and CII.
#include "../fixtures/cii/ciifixture.h"
#include "../fixtures/ubl/ublfixture.h"
#include "reader/readerfixture.h"
#include "reader/xmlva.h"

#include <gtest/gtest.h>

namespace {

bool read(const std::string& xml, bool lenient) {
    static testutil::TempDir dir;
    ReadOptions opt;
    opt.lenient = lenient;
    return ReadERechXML(dir.write("party.xml", xml), opt);
}

const std::string kUblScheme = "<cac:PartyTaxScheme>\n        <cbc:CompanyID>DE123456789</cbc:CompanyID>\n"
                               "        <cac:TaxScheme>\n          <cbc:ID>VAT</cbc:ID>";

std::string ublScheme(const std::string& id, const std::string& scheme) {
    return "<cac:PartyTaxScheme><cbc:CompanyID>" + id + "</cbc:CompanyID><cac:TaxScheme><cbc:ID>" + scheme +
           "</cbc:ID></cac:TaxScheme></cac:PartyTaxScheme>";
}

std::string ciiRegistration(const std::string& id, const std::string& scheme) {
    return "<ram:SpecifiedTaxRegistration><ram:ID schemeID=\"" + scheme + "\">" + id +
           "</ram:ID></ram:SpecifiedTaxRegistration>";
}

const std::string kCiiRegistration = "<ram:SpecifiedTaxRegistration>\n          <ram:ID schemeID=\"VA\">"
                                     "DE123456789</ram:ID>\n        </ram:SpecifiedTaxRegistration>";

struct Case {
    const char* name;
    std::string xml;
    std::string ustid, mail;
};

} // namespace

TEST(PartyValues, VatIdentifierAndElectronicAddressAsLabelled) {
    const std::string ublEndpoint =
        "<cbc:EndpointID schemeID=\"EM\">rechnung@lieferant.example</cbc:EndpointID>";
    const std::string ciiEndpoint = "<ram:URIID schemeID=\"EM\">rechnung@muster-werkzeug.de</ram:URIID>";
    const Case cases[] = {
        {"UBL: the fixture as it is", ublfix::basis(), "DE123456789", "rechnung@lieferant.example"},
        {"UBL: tax number first, VAT identifier second",
         ublfix::edit(ublfix::basis(), kUblScheme,
                      ublScheme("201/113/40209", "FC") +
                          "<cac:PartyTaxScheme>\n        <cbc:CompanyID>"
                          "DE123456789</cbc:CompanyID>\n        <cac:TaxScheme>\n "
                          "         <cbc:ID>VAT</cbc:ID>"),
         "DE123456789", "rechnung@lieferant.example"},
        {"UBL: only a tax number: the first as before",
         ublfix::edit(ublfix::basis(), kUblScheme,
                      "<cac:PartyTaxScheme>\n        <cbc:CompanyID>201/113/40209</cbc:CompanyID>\n        "
                      "<cac:TaxScheme>\n          <cbc:ID>FC</cbc:ID>"),
         "201/113/40209", "rechnung@lieferant.example"},
        {"UBL: a Peppol address is no e-mail",
         ublfix::edit(ublfix::basis(), ublEndpoint,
                      "<cbc:EndpointID schemeID=\"0088\">0000000196</cbc:EndpointID>"),
         "DE123456789", ""},
        {"UBL: an address without a scheme counts",
         ublfix::edit(ublfix::basis(), ublEndpoint, "<cbc:EndpointID>a@b.example</cbc:EndpointID>"),
         "DE123456789", "a@b.example"},
        {"CII: the fixture as it is", ciifx::base(), "DE123456789", "rechnung@muster-werkzeug.de"},
        {"CII: tax number first, VAT identifier second",
         ciifx::invoice({{kCiiRegistration, ciiRegistration("201/113/40209", "FC") + kCiiRegistration}}),
         "DE123456789", "rechnung@muster-werkzeug.de"},
        {"CII: only a tax number: the first as before",
         ciifx::invoice({{kCiiRegistration, ciiRegistration("201/113/40209", "FC")}}), "201/113/40209",
         "rechnung@muster-werkzeug.de"},
        {"CII: a Peppol address is no e-mail, the contact's is taken",
         ciifx::invoice({{ciiEndpoint, "<ram:URIID schemeID=\"0088\">0000000196</ram:URIID>"}}),
         "DE123456789", "erika@muster-werkzeug.de"},
    };
    for (const Case& c : cases)
        for (const bool lenient : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (lenient ? ", lenient" : ", strict"));
            ASSERT_TRUE(read(c.xml, lenient)) << er_detail;
            EXPECT_EQ(er_li_ustid, c.ustid);
            EXPECT_EQ(er_li_mail, c.mail);
            if (lenient) {
                EXPECT_TRUE(er_findings.empty());
            }
        }
}
