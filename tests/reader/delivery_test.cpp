// The delivery address: CII's ship-to party (name and postal address), UBL's
// delivery party name; every part optional, the first occurrence, the text as
// it is, in the strict and the lenient reading alike.
#include "fixtures/cii/ciifixture.h"
#include "fixtures/ubl/ublfixture.h"
#include "reader/readerfixture.h"
#include "reader/xmlva.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool readLenient(const std::string& xml) {
    static testutil::TempDir dir;
    ReadOptions opt;
    opt.lenient = true;
    return ReadERechXML(dir.write("lieferung.xml", xml), opt);
}

// name | street | postal code | city | country
std::string delivery() {
    return er_ku_lname + "|" + er_ku_lstr + "|" + er_ku_lplz + "|" + er_ku_lort + "|" + er_ku_lland;
}

constexpr std::string_view kCiiDelivery = "<ram:ApplicableHeaderTradeDelivery>";
constexpr std::string_view kAddress = R"(<ram:PostalTradeAddress>
            <ram:PostcodeCode>53721</ram:PostcodeCode>
            <ram:LineOne>Lagerweg 9</ram:LineOne>
            <ram:CityName>Siegburg</ram:CityName>
            <ram:CountryID>DE</ram:CountryID>
          </ram:PostalTradeAddress>)";

std::string shipTo(const std::string& content) {
    return std::string(kCiiDelivery) + "<ram:ShipToTradeParty>" + content + "</ram:ShipToTradeParty>";
}

struct Case {
    const char* name;
    std::string xml;
    std::string expected; // "": the strict read fails, the lenient one lists it
    const char* detail = "";
};

void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool strict = testutil::readXml(c.xml);
        const std::string strictDelivery = delivery(), strictDetail = er_detail;
        ASSERT_TRUE(readLenient(c.xml));
        if (c.expected.empty()) {
            EXPECT_FALSE(strict);
            EXPECT_NE(strictDetail.find(c.detail), std::string::npos) << strictDetail;
            EXPECT_EQ(er_findings.size(), 1u);
            continue;
        }
        EXPECT_TRUE(strict) << strictDetail;
        EXPECT_EQ(strictDelivery, c.expected);
        EXPECT_EQ(delivery(), c.expected);
        EXPECT_TRUE(er_findings.empty()) << er_findings.front();
    }
}

} // namespace

TEST(CiiDelivery, ShipToPartyFillsTheDeliveryAddress) {
    using ciifx::invoice;
    const std::string name = "<ram:Name>Lager Süd</ram:Name>";
    runCases({
        {"none", ciifx::base(), "||||"},
        {"name and address", invoice({{kCiiDelivery, shipTo(name + std::string(kAddress))}}),
         "Lager Süd|Lagerweg 9|53721|Siegburg|DE"},
        {"name only", invoice({{kCiiDelivery, shipTo(name)}}), "Lager Süd||||"},
        {"address without a city", invoice({{kCiiDelivery, shipTo(R"(<ram:PostalTradeAddress>
            <ram:LineOne>Lagerweg 9</ram:LineOne><ram:CountryID>AT</ram:CountryID>
          </ram:PostalTradeAddress>)")}}),
         "|Lagerweg 9|||AT"},
        {"empty party", invoice({{kCiiDelivery, shipTo("")}}), "||||"},
        {"text as it is, the first of each",
         invoice({{kCiiDelivery, shipTo("<ram:Name> Lager  Süd </ram:Name><ram:Name>Zweiter</ram:Name>"
                                        "<ram:PostalTradeAddress><ram:CityName>Bonn</ram:CityName>"
                                        "</ram:PostalTradeAddress><ram:PostalTradeAddress><ram:CityName>Köln"
                                        "</ram:CityName></ram:PostalTradeAddress>") +
                                     "<ram:ShipToTradeParty><ram:Name>Zweite Partei</ram:Name>"
                                     "</ram:ShipToTradeParty>"}}),
         " Lager  Süd |||Bonn|"},
        {"another namespace is not ours",
         invoice({{kCiiDelivery, std::string(kCiiDelivery) +
                                     "<x:ShipToTradeParty xmlns:x=\"urn:x\"><x:Name>Fremd</x:Name>"
                                     "</x:ShipToTradeParty>"}}),
         "||||"},
        {"the ultimate ship-to party is not read",
         invoice({{kCiiDelivery, std::string(kCiiDelivery) + "<ram:UltimateShipToTradeParty>" + name +
                                     "</ram:UltimateShipToTradeParty>"}}),
         "||||"},
        {"a name that is no single text fails",
         invoice({{kCiiDelivery, shipTo("<ram:Name>Lager <b>Süd</b></ram:Name>")}}), "",
         "ram:ShipToTradeParty / ram:Name"},
    });
}

// Read right after the buyer, before the payment: a read that fails at the
// payment means keeps the delivery address.
TEST(CiiDelivery, ReadBeforeThePaymentStep) {
    const std::string xml = ciifx::invoice({{kCiiDelivery, shipTo("<ram:Name>Lager Süd</ram:Name>")},
                                            {"<ram:Information>SEPA-Überweisung</ram:Information>", ""}});
    EXPECT_FALSE(testutil::readXml(xml));
    EXPECT_EQ(er_ku_name, "Käufer AG");
    EXPECT_EQ(er_ku_lname, "Lager Süd");
    EXPECT_EQ(er_zab, "");
}

TEST(UblDelivery, DeliveryPartyNameFillsTheDeliveryName) {
    using ublfix::basis;
    using ublfix::edit;
    const std::string location = "<cac:DeliveryLocation>";
    auto party = [](const std::string& content) {
        return "<cac:DeliveryParty>" + content + "</cac:DeliveryParty>";
    };
    const std::string named = party("<cac:PartyName><cbc:Name>Lager Süd</cbc:Name></cac:PartyName>");
    const std::string address = "|Lagerweg 9|53721|Siegburg|DE";
    runCases({
        {"none", basis(), address},
        {"name", edit(basis(), location, named + location), "Lager Süd" + address},
        {"name without a location",
         ublfix::cut(edit(basis(), location, named + location), location, "</cac:DeliveryLocation>"),
         "Lager Süd||||"},
        {"party without a name",
         edit(basis(), location,
              party("<cac:PartyIdentification><cbc:ID>7</cbc:ID></cac:PartyIdentification>") + location),
         address},
        {"the first party name",
         edit(basis(), location,
              party("<cac:PartyName><cbc:Name>Erster</cbc:Name></cac:PartyName>"
                    "<cac:PartyName><cbc:Name>Zweiter</cbc:Name></cac:PartyName>") +
                  location),
         "Erster" + address},
        {"a second delivery is not read",
         edit(basis(), "</cac:Delivery>", "</cac:Delivery><cac:Delivery>" + named + "</cac:Delivery>"),
         address},
        {"a name that is no single text fails",
         edit(basis(), location,
              party("<cac:PartyName><cbc:Name>Lager <!-- x --> Süd</cbc:Name></cac:PartyName>") + location),
         "", "cac:DeliveryParty / cac:PartyName / cbc:Name"},
    });
}

// Read at the delivery-location step, before the location's address: a read
// that fails at the address keeps the name.
TEST(UblDelivery, ReadBeforeTheLocationsAddress) {
    const std::string xml = ublfix::cut(
        ublfix::edit(ublfix::basis(), "<cac:DeliveryLocation>",
                     "<cac:DeliveryParty><cac:PartyName><cbc:Name>Lager Süd</cbc:Name></cac:PartyName>"
                     "</cac:DeliveryParty><cac:DeliveryLocation>"),
        "<cac:Address>", "</cac:Address>");
    EXPECT_FALSE(testutil::readXml(xml));
    EXPECT_EQ(er_detail, "Pflichtelement fehlt: cac:Delivery / cac:DeliveryLocation / cac:Address");
    EXPECT_EQ(er_ku_lname, "Lager Süd");
    EXPECT_EQ(er_ku_lstr, "");
}
