// CII mapping: header, totals, tax, document allowances and charges, and the
// fields of one line item. Paths follow mapping.h: "ram:X" by local name and
// namespace, "X" by node name, a trailing "?" marks an optional step.
#include "reader/internal.h"
#include "reader/mapping.h"
#include "reader/xmlva.h"

#include <cmath>
#include <initializer_list>

using namespace xmlva;

namespace {

// Text of a mandatory element.
std::string textAt(const dom::Node& from, std::string_view path) {
    return textOf(at(from, path));
}
std::optional<std::string> textOptAt(const dom::Node& from, std::string_view path) {
    return textOpt(at(from, path));
}

// The fields of one party that seller and buyer have in common.
struct PartyFields {
    std::string* mail;
    std::string* name;
    std::string* str;
    std::string* ustid;
    std::string* anname;
    std::string* antel;
    std::string* anmail;
};

// Electronic address, name, street, the address rows given, tax number and
// contact; an empty electronic address falls back to the contact's e-mail.
void mapParty(const dom::Node& party, const PartyFields& f, std::initializer_list<Row> address,
              std::string* joinedOrt = nullptr) {
    mapRows(party, {
                       text(*f.mail, "ram:URIUniversalCommunication?/ram:URIID"),
                       text(*f.name, "ram:Name"),
                       text(*f.str, "ram:PostalTradeAddress/ram:LineOne"),
                   });
    if (joinedOrt) {
        // Lenient: a missing part stays empty between the blanks; with all
        // three missing the line stays empty.
        const std::optional<std::string> land = textOptAt(party, "ram:PostalTradeAddress/ram:CountryID");
        const std::optional<std::string> plz = textOptAt(party, "ram:PostalTradeAddress/ram:PostcodeCode");
        const std::optional<std::string> stadt = textOptAt(party, "ram:PostalTradeAddress/ram:CityName");
        if (land || plz || stadt)
            *joinedOrt = land.value_or("") + " " + plz.value_or("") + " " + stadt.value_or("");
    }
    keepOnlyMail(at(party, "ram:URIUniversalCommunication?/ram:URIID?"), *f.mail);
    mapRows(party, address);
    // The VAT identifier: the registration whose ID has the scheme "VA",
    // else the first.
    const dom::Node registration =
        firstWhere(at(party, "ram:SpecifiedTaxRegistration?"), [](const dom::Node& r) {
            const dom::Node id = r.child("ID", ram);
            return id && id.attribute("schemeID") == std::optional<std::string>("VA");
        });
    if (registration) mapRows(registration, {text(*f.ustid, "ram:ID")});
    mapRows(party,
            {
                text(*f.anname, "ram:DefinedTradeContact?/ram:PersonName?"),
                text(*f.antel,
                     "ram:DefinedTradeContact?/ram:TelephoneUniversalCommunication?/ram:CompleteNumber"),
                text(*f.anmail, "ram:DefinedTradeContact?/ram:EmailURIUniversalCommunication?/ram:URIID"),
            });
    if (f.mail->empty()) *f.mail = *f.anmail;
}

// The first note's first ram:Content and the Content siblings right after it,
// joined by CR LF; comments and processing instructions between them are
// passed over, any other sibling ends the text.
void mapNotes(const dom::Node& document) {
    er_beltext.clear();
    const dom::Node note = at(document, "ram:IncludedNote?");
    if (!note) return;
    for (dom::Node c = at(note, "ram:Content?"); c && c.localName() == "Content"; c = c.nextItem()) {
        if (!er_beltext.empty()) er_beltext += xmlvaCrLf(1);
        er_beltext += textOf(c);
    }
}

// The due date: the date of the first ram:SpecifiedTradePaymentTerms of the
// settlement that has one; without any, none (er_valuta stays 0). The
// settlement is looked up later as a mandatory element; here it is only
// looked into.
void mapCiiDueDate(const dom::Node& transaction) {
    const dom::Node settlement = at(transaction, "ram:ApplicableHeaderTradeSettlement?");
    for (dom::Node terms = at(settlement, "ram:SpecifiedTradePaymentTerms?"); terms;
         terms = terms.nextItem()) {
        if (terms.localName() != "SpecifiedTradePaymentTerms" || !dom::uriEquals(terms.namespaceURI(), ram))
            continue;
        if (const dom::Node due = at(terms, "ram:DueDateDateTime?/udt:DateTimeString?")) {
            mapDueDate(due);
            return;
        }
    }
}

// The delivery address: the ship-to party's name and postal address, each
// part optional.
void mapShipTo(const dom::Node& transaction) {
    const dom::Node shipTo = at(transaction, "ram:ApplicableHeaderTradeDelivery?/ram:ShipToTradeParty?");
    if (!shipTo) return;
    mapRows(shipTo, {
                        text(er_ku_lname, "ram:Name?"),
                        text(er_ku_lstr, "ram:PostalTradeAddress?/ram:LineOne?"),
                        text(er_ku_lplz, "ram:PostalTradeAddress?/ram:PostcodeCode?"),
                        text(er_ku_lort, "ram:PostalTradeAddress?/ram:CityName?"),
                        text(er_ku_lland, "ram:PostalTradeAddress?/ram:CountryID?"),
                    });
}

void mapDocumentHeader(const dom::Node& nl1, const dom::Node& transaction) {
    const dom::Node document = at(nl1, "rsm:ExchangedDocument");
    mapRows(document, {
                          text(er_typ, "ram:TypeCode"),
                          text(er_rnr, "ram:ID"),
                      });
    mapDate(document, "ram:IssueDateTime/udt:DateTimeString", er_datum);
    mapCiiDueDate(transaction);
    constexpr std::string_view deliveryDate =
        "ram:ApplicableHeaderTradeDelivery/ram:ActualDeliverySupplyChainEvent/"
        "ram:OccurrenceDateTime/udt:DateTimeString";
    mapDate(transaction, deliveryDate, er_leistdat);
    mapDate(transaction, deliveryDate, er_liefdat);

    const dom::Node agreement = at(transaction, "ram:ApplicableHeaderTradeAgreement");
    mapText(agreement, "ram:BuyerReference?", er_sortnr);

    mapParty(at(agreement, "ram:SellerTradeParty"),
             {&er_li_mail, &er_li_name, &er_li_str, &er_li_ustid, &er_li_anname, &er_li_antel, &er_li_anmail},
             {
                 text(er_li_ort_land, "ram:PostalTradeAddress/ram:CountryID"),
                 text(er_li_ort_plz, "ram:PostalTradeAddress/ram:PostcodeCode"),
                 text(er_li_ort_stadt, "ram:PostalTradeAddress/ram:CityName"),
             },
             &er_li_ort);

    const dom::Node buyer = at(agreement, "ram:BuyerTradeParty");
    if (er_sortnr.empty()) mapText(buyer, "ID?", er_sortnr);
    mapParty(buyer,
             {&er_ku_mail, &er_ku_name, &er_ku_str, &er_ku_ustid, &er_ku_anname, &er_ku_antel, &er_ku_anmail},
             {
                 text(er_ku_ort, "ram:PostalTradeAddress/ram:CityName"),
                 text(er_ku_land, "ram:PostalTradeAddress/ram:CountryID"),
                 text(er_ku_plz, "ram:PostalTradeAddress/ram:PostcodeCode"),
             });
    mapShipTo(transaction);

    mapNotes(document);
}

void mapPayment(const dom::Node& settlement) {
    mapText(settlement, "ram:InvoiceCurrencyCode", er_cur);
    const dom::Node means = at(settlement, "ram:SpecifiedTradeSettlementPaymentMeans");
    mapRows(means, {
                       text(er_zab, "ram:Information"),
                       text(er_pmcode, "ram:TypeCode"),
                       text(er_empf, "PayeePartyCreditorFinancialAccount?/ram:AccountName"),
                       text(er_iban, "PayeePartyCreditorFinancialAccount?/ram:IBANID"),
                       text(er_bic, "PayeeSpecifiedCreditorFinancialInstitution?/ram:BICID"),
                   });
}

// At most two tax elements: the first ram:ApplicableTradeTax and the item
// right after it (past comments) when that is one too.
void mapTax(dom::Node tax) {
    struct TaxFields {
        double *proz, *betr, *bas;
    };
    const TaxFields rates[] = {{&er_mwproz1, &er_mwbetr1, &er_mwbas1},
                               {&er_mwproz2, &er_mwbetr2, &er_mwbas2}};
    for (const TaxFields& r : rates) {
        if (!tax || tax.localName() != "ApplicableTradeTax") break;
        mapRows(tax, {
                         amount(*r.proz, "ram:RateApplicablePercent"),
                         amount(*r.betr, "ram:CalculatedAmount"),
                         amount(*r.bas, "ram:BasisAmount"),
                     });
        tax = tax.nextItem();
    }
}

// The run of ram:SpecifiedTradeAllowanceCharge elements: indicator false
// ("false", "0") is an allowance, true ("true", "1") a charge, anything else
// is passed over. The
// percentage is computed from the actual and the base amount. Then each
// ram:SpecifiedLogisticsServiceCharge of the settlement, which the totals
// count as a charge: its ram:AppliedAmount with percentage 0 (one without an
// amount is passed over). Ten rows per table; an eleventh allowance or charge
// is skipped.
void mapAllowancesCharges(const dom::Node& settlement) {
    const dom::Node first = at(settlement, "ram:SpecifiedTradeAllowanceCharge?");
    struct Table {
        bool charge;
        double (*rows)[nGRabMax2 + 1];
        int count;
        int max;
    };
    Table tables[] = {{false, er_grab, 0, nGRabMax1}, {true, er_kosten, 0, nKostMax1}};
    for (dom::Node ac = first; ac && ac.localName() == "SpecifiedTradeAllowanceCharge"; ac = ac.nextItem()) {
        const std::optional<bool> charge = xmlvaIndicator(textAt(ac, "ram:ChargeIndicator/udt:Indicator"));
        for (Table& t : tables) {
            if (charge != t.charge || t.count > t.max) continue;
            // Lenient: what cannot be read stays 0; the row is still this
            // element's.
            const std::optional<double> actual = amountOpt(at(ac, "ram:ActualAmount"));
            const dom::Node baseNode = at(ac, "ram:BasisAmount");
            const std::optional<double> base = amountOpt(baseNode);
            if (actual && base)
                if (std::optional<double> p = percentOf(*actual, *base, baseNode, "Der Basisbetrag"))
                    t.rows[t.count][IDX_PROZ] = xmlvaRunden2NK(*p, true);
            if (actual) t.rows[t.count][IDX_BETRAG] = *actual;
            ++t.count;
        }
    }
    Table& charges = tables[1];
    for (dom::Node c = settlement.firstChild(); c && charges.count <= charges.max; c = c.nextSibling()) {
        if (c.localName() != "SpecifiedLogisticsServiceCharge" || !dom::uriEquals(c.namespaceURI(), ram))
            continue;
        const dom::Node applied = at(c, "ram:AppliedAmount?");
        if (!applied) continue;
        if (const std::optional<double> amount = amountOpt(applied)) {
            charges.rows[charges.count][IDX_PROZ] = 0;
            charges.rows[charges.count][IDX_BETRAG] = *amount;
            ++charges.count;
        }
    }
}

void mapTotals(const dom::Node& settlement) {
    const dom::Node firstTax = at(settlement, "ram:ApplicableTradeTax?");
    const dom::Node summation = at(settlement, "ram:SpecifiedTradeSettlementHeaderMonetarySummation");
    mapRows(summation, {
                           amount(er_summe1, "ram:LineTotalAmount"),
                           amount(er_summe2, "ram:TaxBasisTotalAmount"),
                           amount(er_summe3, "ram:GrandTotalAmount"),
                       });
    mapTax(firstTax);
    mapAllowancesCharges(settlement);
}

} // namespace

void ciiReadHeader(const dom::Node& nl1) {
    const dom::Node transaction = at(nl1, "rsm:SupplyChainTradeTransaction");
    mapDocumentHeader(nl1, transaction);
    const dom::Node settlement = at(transaction, "ram:ApplicableHeaderTradeSettlement");
    mapPayment(settlement);
    mapTotals(settlement);
}

namespace {

// The texts of a line's notes (every ram:Content of every ram:IncludedNote),
// joined by CR LF; none without any ram:Content.
std::optional<std::string> lineNoteText(const dom::Node& document) {
    std::string out;
    bool any = false;
    for (dom::Node note = document.firstChild(); note; note = note.nextSibling()) {
        if (note.localName() != "IncludedNote" || !dom::uriEquals(note.namespaceURI(), ram)) continue;
        for (dom::Node c = note.firstChild(); c; c = c.nextSibling()) {
            if (c.localName() != "Content" || !dom::uriEquals(c.namespaceURI(), ram)) continue;
            if (any) out += xmlvaCrLf(1);
            out += textOf(c);
            any = true;
        }
    }
    if (!any) return std::nullopt;
    return out;
}

// Read leniently, a line item with no product and no amounts (quantity,
// prices, line total) but with a note is a text row: ZUGFeRD 1.0 writes
// free text between the positions so. Fills er_text and er_textzeile.
bool mapNoteLine(const dom::Node& L) {
    if (!er_lenient || at(L, "ram:SpecifiedTradeProduct?") ||
        at(L, "ram:SpecifiedLineTradeDelivery?/ram:BilledQuantity?") ||
        at(L, "ram:SpecifiedLineTradeAgreement?/ram:NetPriceProductTradePrice?") ||
        at(L, "ram:SpecifiedLineTradeAgreement?/ram:GrossPriceProductTradePrice?") ||
        at(L, "ram:SpecifiedLineTradeSettlement?/ram:SpecifiedTradeSettlementLineMonetarySummation?"))
        return false;
    std::optional<std::string> note = lineNoteText(at(L, "ram:AssociatedDocumentLineDocument?"));
    if (!note) return false;
    er_text = std::move(*note);
    er_textzeile = true;
    return true;
}

} // namespace

void ciiMapLine(const dom::Node& L) {
    if (mapNoteLine(L)) return;
    const dom::Node tc = at(L, "ram:SpecifiedLineTradeSettlement/ram:ApplicableTradeTax?");
    const dom::Node pr = at(L, "ram:SpecifiedLineTradeAgreement?");
    mapRows(L, {
                   text(er_arnr, "ram:SpecifiedTradeProduct/ram:SellerAssignedID?"),
                   text(er_bez, "ram:SpecifiedTradeProduct/ram:Name?"),
               });
    mapAmount(L, "ram:SpecifiedLineTradeDelivery/ram:BilledQuantity?", er_menge);
    if (pr) mapAmount(pr, "ram:NetPriceProductTradePrice/ram:ChargeAmount", er_vk);
    if (tc) mapAmount(tc, "ram:RateApplicablePercent", er_mwproz);
    mapAmount(L,
              "ram:SpecifiedLineTradeSettlement/ram:SpecifiedTradeSettlementLineMonetarySummation/"
              "ram:LineTotalAmount?",
              er_gsum);

    // A gross price with an allowance or charge: the line shows the gross
    // price, and an allowance as a percentage of it.
    const dom::Node gross = at(L, "ram:SpecifiedLineTradeAgreement/ram:GrossPriceProductTradePrice?");
    if (!gross) return;
    const dom::Node ac = at(gross, "ram:AppliedTradeAllowanceCharge?");
    if (!ac || !at(ac, "ram:ChargeIndicator?")) return;
    // Lenient: without a readable gross price the line keeps its net price.
    const dom::Node grossAmount = at(gross, "ram:ChargeAmount");
    const std::optional<double> nGrossPrice = amountOpt(grossAmount);
    if (!nGrossPrice) return;
    er_vk = *nGrossPrice;
    if (xmlvaIndicator(textAt(ac, "ram:ChargeIndicator/udt:Indicator")) != false) return;
    if (const std::optional<double> actual = amountOpt(at(ac, "ram:ActualAmount")))
        if (const std::optional<double> p = percentOf(*actual, *nGrossPrice, grossAmount, "Der Bruttopreis"))
            er_rab = *p;
}
