// UBL mapping: the header, totals, allowances, charges and tax of an
// ubl:Invoice (or, read leniently, a CreditNote), its line items and the node
// of the embedded document.
//
// Every field is one row: field, path below a node, conversion. A step ending
// in "?" is optional (a missing element leaves the field as reset); every
// other step is mandatory and a missing element ends the read with its path.
#include "reader/internal.h"
#include "reader/mapping.h"
#include "reader/xmlva.h"

using namespace xmlva;

namespace {

// The notes: the first cbc:Note of the root and the siblings that directly
// follow it while their local name is "Note" (namespace not compared;
// comments and processing instructions passed over), joined by CR LF. A separator goes only after text
// already gathered.
void readNotes(const dom::Node& nl1) {
    er_beltext.clear();
    for (dom::Node nlo = nl1.child("Note", cbc); nlo && nlo.localName() == "Note"; nlo = nlo.nextItem()) {
        if (!er_beltext.empty()) er_beltext += xmlvaCrLf(1);
        er_beltext += textOf(nlo);
    }
}

// The tax scheme of a party that holds its VAT identifier: the
// cac:PartyTaxScheme whose cac:TaxScheme/cbc:ID is "VAT", else the first.
bool isVatScheme(const dom::Node& scheme) {
    const dom::Node id = scheme.child("TaxScheme", cac).child("ID", cbc);
    try {
        return id && id.text() == "VAT";
    } catch (const dom::TextError&) {
        return false;
    }
}

void mapVatId(const dom::Node& party, std::string& field) {
    const dom::Node scheme = firstWhere(at(party, "cac:PartyTaxScheme?"), isVatScheme);
    if (scheme) mapRows(scheme, {text(field, "cbc:CompanyID?")});
}

// Steps 1 to 5: document data, seller, buyer, delivery location, payment.
void readDocumentAndParties(const dom::Node& nl1) {
    mapRows(nl1, {
                     text(er_typ, er_gutschrift ? "cbc:CreditNoteTypeCode" : "cbc:InvoiceTypeCode"),
                     text(er_rnr, "cbc:ID"),
                     text(er_sortnr, "cbc:BuyerReference"),
                     date(er_datum, "cbc:IssueDate"),
                 });
    mapDueDate(at(nl1, "cbc:DueDate"));
    mapRows(nl1, {
                     date(er_leistdat, "cbc:TaxPointDate"),
                     date(er_liefdat, "cac:Delivery/cbc:ActualDeliveryDate"),
                     text(er_cur, "cbc:DocumentCurrencyCode"),
                 });
    readNotes(nl1);
    mapRows(nl1, {
                     text(er_ordref, "cac:OrderReference?/cbc:ID"),
                     text(er_contref, "cac:ContractDocumentReference?/cbc:ID"),
                     text(er_projref, "cac:ProjectReference?/cbc:ID"),
                 });

    // Seller; its cac:Contact is mandatory, the contact's children are not.
    dom::Node pa = at(nl1, "cac:AccountingSupplierParty/Party");
    mapRows(pa, {
                    text(er_li_mail, "cbc:EndpointID"),
                    text(er_li_name, "cac:PartyLegalEntity/cbc:RegistrationName"),
                    text(er_li_str, "cac:PostalAddress/cbc:StreetName"),
                });
    // The location line: country, blank, postal zone, blank, city, even when
    // a part is empty (lenient: or missing; with all three missing the line
    // stays empty).
    const std::optional<std::string> land =
        textOpt(at(pa, "cac:PostalAddress/cac:Country/cbc:IdentificationCode"));
    const std::optional<std::string> plz = textOpt(at(pa, "cac:PostalAddress/cbc:PostalZone"));
    const std::optional<std::string> stadt = textOpt(at(pa, "cac:PostalAddress/cbc:CityName"));
    if (land || plz || stadt)
        er_li_ort = land.value_or("") + " " + plz.value_or("") + " " + stadt.value_or("");
    er_li_ort_land = land.value_or("");
    er_li_ort_plz = plz.value_or("");
    er_li_ort_stadt = stadt.value_or("");
    keepOnlyMail(at(pa, "cbc:EndpointID?"), er_li_mail);
    mapVatId(pa, er_li_ustid);
    mapRows(pa, {
                    text(er_li_anname, "cac:Contact/cbc:Name?"),
                    text(er_li_antel, "cac:Contact/cbc:Telephone?"),
                    text(er_li_anmail, "cac:Contact/cbc:ElectronicMail?"),
                });

    // Buyer; its cac:Contact is optional.
    pa = at(nl1, "cac:AccountingCustomerParty/Party");
    mapRows(pa, {
                    text(er_ku_mail, "cbc:EndpointID"),
                    text(er_ku_name, "cac:PartyLegalEntity/cbc:RegistrationName"),
                    text(er_ku_str, "cac:PostalAddress/cbc:StreetName"),
                    text(er_ku_plz, "cac:PostalAddress/cbc:PostalZone"),
                    text(er_ku_ort, "cac:PostalAddress/cbc:CityName"),
                    text(er_ku_land, "cac:PostalAddress/cac:Country/cbc:IdentificationCode"),
                });
    keepOnlyMail(at(pa, "cbc:EndpointID?"), er_ku_mail);
    mapVatId(pa, er_ku_ustid);
    mapRows(pa, {
                    text(er_ku_anname, "cac:Contact?/cbc:Name?"),
                    text(er_ku_antel, "cac:Contact?/cbc:Telephone?"),
                    text(er_ku_anmail, "cac:Contact?/cbc:ElectronicMail?"),
                });

    // The delivery party's name (optional), then the delivery location:
    // optional, its address mandatory when it is there.
    mapText(nl1, "cac:Delivery?/cac:DeliveryParty?/cac:PartyName?/cbc:Name?", er_ku_lname);
    pa = at(nl1, "cac:Delivery/cac:DeliveryLocation?");
    if (pa)
        mapRows(pa, {
                        text(er_ku_lstr, "cac:Address/cbc:StreetName"),
                        text(er_ku_lplz, "cac:Address/cbc:PostalZone"),
                        text(er_ku_lort, "cac:Address/cbc:CityName"),
                        text(er_ku_lland, "cac:Address/cac:Country/cbc:IdentificationCode"),
                    });

    // Payment: first terms and first means; the payee account is optional.
    mapRows(nl1, {
                     text(er_zab, "cac:PaymentTerms/cbc:Note"),
                     text(er_pmcode, "cac:PaymentMeans/cbc:PaymentMeansCode"),
                 });
    dom::Node nl2 = at(nl1, "cac:PaymentMeans/PayeeFinancialAccount?");
    if (nl2)
        mapRows(nl2, {
                         text(er_empf, "cbc:Name"),
                         text(er_iban, "cbc:ID"),
                         text(er_bic, "cac:FinancialInstitutionBranch/cbc:ID"),
                     });
}

// Percentage and amount of one allowance or charge into the next free row;
// rows beyond the table are never written: an eleventh and later element of
// a kind is skipped.
void readAllowanceCharge(const dom::Node& ac, double (*table)[nGRabMax2 + 1], int maxRow, int& idx) {
    if (idx > maxRow) return;
    mapRows(ac, {
                    amount(table[idx][IDX_PROZ], "cbc:MultiplierFactorNumeric"),
                    amount(table[idx][IDX_BETRAG], "cbc:Amount"),
                });
    ++idx;
}

// Totals, document-level allowances and charges, tax breakdown.
void readTotals(const dom::Node& nl1) {
    mapRows(nl1, {amount(er_summe1, "cac:LegalMonetaryTotal/cbc:LineExtensionAmount")});

    // The run: the first cac:AllowanceCharge and every following sibling that
    // has a cbc:ChargeIndicator child, whatever the sibling's own name;
    // comments and processing instructions between them are passed over.
    int grabidx = 0, kostidx = 0;
    for (dom::Node ac = nl1.child("AllowanceCharge", cac); ac; ac = ac.nextItem()) {
        dom::Node ind = ac.child("ChargeIndicator", cbc);
        if (!ind) break;
        const std::optional<bool> charge = xmlvaIndicator(textOf(ind));
        if (charge == false) readAllowanceCharge(ac, er_grab, nGRabMax1, grabidx);
        if (charge == true) readAllowanceCharge(ac, er_kosten, nKostMax1, kostidx);
    }

    mapRows(nl1, {amount(er_summe2, "cac:LegalMonetaryTotal/cbc:TaxExclusiveAmount")});

    // Two rates at most: the first subtotal and its next sibling past
    // comments, whatever the sibling's name.
    dom::Node sut = at(nl1, "cac:TaxTotal");
    dom::Node tst = at(sut, "cac:TaxSubtotal?");
    for (int mwidx = 1; tst && mwidx <= 2; ++mwidx, tst = tst.nextItem()) {
        const bool first = mwidx == 1;
        mapRows(tst, {
                         amount(first ? er_mwproz1 : er_mwproz2, "cac:TaxCategory/cbc:Percent"),
                         amount(first ? er_mwbetr1 : er_mwbetr2, "cbc:TaxAmount"),
                         amount(first ? er_mwbas1 : er_mwbas2, "cbc:TaxableAmount"),
                     });
    }

    mapRows(nl1, {amount(er_summe3, "cac:LegalMonetaryTotal/cbc:TaxInclusiveAmount")});
}

// Only the first document reference is examined; its cac:Attachment is
// mandatory, the binary object optional.
void readEmbeddedDocument(const dom::Node& nl1) {
    er_embpdf = dom::Node();
    dom::Node ref = at(nl1, "cac:AdditionalDocumentReference?");
    if (ref) er_embpdf = at(ref, "cac:Attachment/cbc:EmbeddedDocumentBinaryObject?");
}

} // namespace

void ublReadHeader(const dom::Node& nl1) {
    readDocumentAndParties(nl1);
    readTotals(nl1);
    readEmbeddedDocument(nl1);
}

void ublMapLine(const dom::Node& L) {
    const dom::Node item = at(L, "cac:Item");
    dom::Node tc = at(item, "cac:ClassifiedTaxCategory?");
    dom::Node pr = at(L, "cac:Price?");
    mapRows(item, {
                      text(er_arnr, "cac:StandardItemIdentification?/cbc:ID"),
                      text(er_bez, "cbc:Name?"),
                      text(er_text, "cbc:Description?"),
                  });
    // "|" in the description stands for a line break.
    er_text = xmlvaStrTran(std::move(er_text), "|", xmlvaCrLf(1));
    mapRows(L, {amount(er_menge, er_gutschrift ? "cbc:CreditedQuantity?" : "cbc:InvoicedQuantity?")});
    if (pr)
        mapRows(pr, {
                        amount(er_vk, "cbc:PriceAmount"),
                        amount(er_pp, "cbc:BaseQuantity"),
                    });
    if (tc) mapRows(tc, {amount(er_mwproz, "cbc:Percent")});
    mapRows(L, {amount(er_gsum, "cbc:LineExtensionAmount?")});

    // Only the first allowance or charge of the line counts, and only an
    // allowance (indicator false) sets the line's percentage.
    dom::Node ac = at(L, "cac:AllowanceCharge?");
    if (!ac) return;
    dom::Node ind = ac.child("ChargeIndicator", cbc);
    if (ind && xmlvaIndicator(textOf(ind)) == false)
        mapRows(ac, {amount(er_rab, "cbc:MultiplierFactorNumeric")});
}
