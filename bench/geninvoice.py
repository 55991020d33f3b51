#!/usr/bin/env python3
"""Writes a German e-invoice with N line items, for benchmarks.

Usage: geninvoice.py N [--syntax ubl|cii] [--faulty] [-o FILE]

The invoice carries every element the reader needs (UBL or CII), two VAT rates
(19 % and 7 %, alternating by line), a document-level allowance and charge,
and a line allowance on every tenth line. All totals add up. The file is
written as a stream, so memory does not grow with N.

With --faulty (UBL) every line breaks four rules: an unknown item identifier
scheme (BR-CL-21), a line net amount with three decimals (BR-DEC-23 and
UBL-DT-01) and no item name (BR-25), so that a check reports four findings a
line.
"""
import argparse
import sys
from decimal import ROUND_HALF_UP, Decimal

CENT = Decimal("0.01")


def r2(v):
    return v.quantize(CENT, rounding=ROUND_HALF_UP)


class Line:
    """Figures of line i (1-based)."""

    def __init__(self, i):
        self.i = i
        self.qty = Decimal(1 + i % 5)
        self.price = Decimal(100 + (i * 37) % 9900) / 100  # gross unit price 1.00 .. 99.99
        self.rate = Decimal(19) if i % 2 else Decimal(7)
        self.has_allowance = i % 10 == 0
        # UBL: 10 % allowance on the line amount; CII: 10 % off the gross unit price
        self.unit_allowance = r2(self.price / 10) if self.has_allowance else Decimal(0)
        self.net_price = self.price - self.unit_allowance
        self.ubl_gross = r2(self.qty * self.price)
        self.ubl_allowance = r2(self.ubl_gross / 10) if self.has_allowance else Decimal(0)
        self.ubl_net = self.ubl_gross - self.ubl_allowance
        self.cii_net = r2(self.qty * self.net_price)


def totals(n, syntax):
    """Sum of lines per rate, document allowance and charge on the 19 % base, taxes."""
    base = {Decimal(19): Decimal(0), Decimal(7): Decimal(0)}
    for i in range(1, n + 1):
        ln = Line(i)
        base[ln.rate] += ln.ubl_net if syntax == "ubl" else ln.cii_net
    line_total = base[Decimal(19)] + base[Decimal(7)]
    ac_base = base[Decimal(19)]
    allowance = r2(ac_base * Decimal("0.02"))
    charge = r2(ac_base * Decimal("0.01"))
    taxable = {Decimal(19): ac_base - allowance + charge, Decimal(7): base[Decimal(7)]}
    tax = {rate: r2(b * rate / 100) for rate, b in taxable.items()}
    without = line_total - allowance + charge
    return dict(line_total=line_total, ac_base=ac_base, allowance=allowance, charge=charge, taxable=taxable,
                tax=tax, tax_total=sum(tax.values()), without=without, with_tax=without + sum(tax.values()))


def write_ubl(n, out, faulty=False):
    t = totals(n, "ubl")
    w = out.write
    w('<?xml version="1.0" encoding="UTF-8"?>\n'
      '<ubl:Invoice xmlns:ubl="urn:oasis:names:specification:ubl:schema:xsd:Invoice-2"'
      ' xmlns:cac="urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2"'
      ' xmlns:cbc="urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2">\n'
      '<cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0'
      '</cbc:CustomizationID>\n'
      f'<cbc:ID>BENCH-{n}</cbc:ID>\n<cbc:IssueDate>2024-11-04</cbc:IssueDate>\n'
      '<cbc:DueDate>2024-12-04</cbc:DueDate>\n<cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>\n'
      f'<cbc:Note>Rechnung mit {n} Positionen</cbc:Note>\n<cbc:Note>Erzeugt für Messungen</cbc:Note>\n'
      '<cbc:TaxPointDate>2024-10-31</cbc:TaxPointDate>\n<cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>\n'
      '<cbc:BuyerReference>05315000-4711-12</cbc:BuyerReference>\n'
      '<cac:OrderReference><cbc:ID>BEST-1</cbc:ID></cac:OrderReference>\n')
    for role, name, street, zone, city, vat in (
            ("AccountingSupplierParty", "Großhandel Muster GmbH", "Industriestraße 1", "50667", "Köln",
             "DE811234567"),
            ("AccountingCustomerParty", "Kunde AG", "Marktplatz 5", "53111", "Bonn", "DE298765432")):
        w(f'<cac:{role}><cac:Party><cbc:EndpointID schemeID="EM">rechnung@{zone}.example</cbc:EndpointID>'
          f'<cac:PostalAddress><cbc:StreetName>{street}</cbc:StreetName><cbc:CityName>{city}</cbc:CityName>'
          f'<cbc:PostalZone>{zone}</cbc:PostalZone><cac:Country><cbc:IdentificationCode>DE</cbc:IdentificationCode>'
          f'</cac:Country></cac:PostalAddress><cac:PartyTaxScheme><cbc:CompanyID>{vat}</cbc:CompanyID>'
          f'<cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:PartyTaxScheme><cac:PartyLegalEntity>'
          f'<cbc:RegistrationName>{name}</cbc:RegistrationName></cac:PartyLegalEntity><cac:Contact>'
          f'<cbc:Name>Ansprechpartner {city}</cbc:Name><cbc:Telephone>+49 {zone} 0</cbc:Telephone>'
          f'<cbc:ElectronicMail>kontakt@{zone}.example</cbc:ElectronicMail></cac:Contact></cac:Party></cac:{role}>\n')
    w('<cac:Delivery><cbc:ActualDeliveryDate>2024-10-30</cbc:ActualDeliveryDate><cac:DeliveryLocation><cac:Address>'
      '<cbc:StreetName>Lagerweg 9</cbc:StreetName><cbc:CityName>Siegburg</cbc:CityName>'
      '<cbc:PostalZone>53721</cbc:PostalZone><cac:Country><cbc:IdentificationCode>DE</cbc:IdentificationCode>'
      '</cac:Country></cac:Address></cac:DeliveryLocation></cac:Delivery>\n'
      '<cac:PaymentMeans><cbc:PaymentMeansCode>58</cbc:PaymentMeansCode><cac:PayeeFinancialAccount>'
      '<cbc:ID>DE89370400440532013000</cbc:ID><cbc:Name>Großhandel Muster GmbH</cbc:Name>'
      '<cac:FinancialInstitutionBranch><cbc:ID>COBADEFFXXX</cbc:ID></cac:FinancialInstitutionBranch>'
      '</cac:PayeeFinancialAccount></cac:PaymentMeans>\n'
      '<cac:PaymentTerms><cbc:Note>Zahlbar innerhalb von 30 Tagen ohne Abzug.</cbc:Note></cac:PaymentTerms>\n')
    for indicator, factor, amount in (("false", 2, t["allowance"]), ("true", 1, t["charge"])):
        w(f'<cac:AllowanceCharge><cbc:ChargeIndicator>{indicator}</cbc:ChargeIndicator>'
          f'<cbc:MultiplierFactorNumeric>{factor}</cbc:MultiplierFactorNumeric>'
          f'<cbc:Amount currencyID="EUR">{amount}</cbc:Amount>'
          f'<cbc:BaseAmount currencyID="EUR">{t["ac_base"]}</cbc:BaseAmount><cac:TaxCategory><cbc:ID>S</cbc:ID>'
          '<cbc:Percent>19</cbc:Percent><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:TaxCategory>'
          '</cac:AllowanceCharge>\n')
    w(f'<cac:TaxTotal><cbc:TaxAmount currencyID="EUR">{t["tax_total"]}</cbc:TaxAmount>')
    for rate in (Decimal(19), Decimal(7)):
        w(f'<cac:TaxSubtotal><cbc:TaxableAmount currencyID="EUR">{t["taxable"][rate]}</cbc:TaxableAmount>'
          f'<cbc:TaxAmount currencyID="EUR">{t["tax"][rate]}</cbc:TaxAmount><cac:TaxCategory><cbc:ID>S</cbc:ID>'
          f'<cbc:Percent>{rate}</cbc:Percent><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:TaxCategory>'
          '</cac:TaxSubtotal>')
    w('</cac:TaxTotal>\n'
      f'<cac:LegalMonetaryTotal><cbc:LineExtensionAmount currencyID="EUR">{t["line_total"]}</cbc:LineExtensionAmount>'
      f'<cbc:TaxExclusiveAmount currencyID="EUR">{t["without"]}</cbc:TaxExclusiveAmount>'
      f'<cbc:TaxInclusiveAmount currencyID="EUR">{t["with_tax"]}</cbc:TaxInclusiveAmount>'
      f'<cbc:AllowanceTotalAmount currencyID="EUR">{t["allowance"]}</cbc:AllowanceTotalAmount>'
      f'<cbc:ChargeTotalAmount currencyID="EUR">{t["charge"]}</cbc:ChargeTotalAmount>'
      f'<cbc:PayableAmount currencyID="EUR">{t["with_tax"]}</cbc:PayableAmount></cac:LegalMonetaryTotal>\n')
    for i in range(1, n + 1):
        ln = Line(i)
        allowance = ''
        if ln.has_allowance:
            allowance = ('<cac:AllowanceCharge><cbc:ChargeIndicator>false</cbc:ChargeIndicator>'
                         '<cbc:AllowanceChargeReasonCode>95</cbc:AllowanceChargeReasonCode>'
                         '<cbc:MultiplierFactorNumeric>10</cbc:MultiplierFactorNumeric>'
                         f'<cbc:Amount currencyID="EUR">{ln.ubl_allowance}</cbc:Amount>'
                         f'<cbc:BaseAmount currencyID="EUR">{ln.ubl_gross}</cbc:BaseAmount></cac:AllowanceCharge>')
        unit, net, name, scheme = "H87", ln.ubl_net, f"<cbc:Name>Artikel {i}</cbc:Name>", "0160"
        if faulty:
            net, name, scheme = f"{ln.ubl_net}0", "", "9999"
        w(f'<cac:InvoiceLine><cbc:ID>{i}</cbc:ID><cbc:InvoicedQuantity unitCode="{unit}">{ln.qty}</cbc:InvoicedQuantity>'
          f'<cbc:LineExtensionAmount currencyID="EUR">{net}</cbc:LineExtensionAmount>{allowance}'
          f'<cac:Item><cbc:Description>Artikel {i}|zweite Zeile</cbc:Description>{name}'
          f'<cac:StandardItemIdentification><cbc:ID schemeID="{scheme}">{4000000000000 + i}</cbc:ID>'
          '</cac:StandardItemIdentification><cac:ClassifiedTaxCategory><cbc:ID>S</cbc:ID>'
          f'<cbc:Percent>{ln.rate}</cbc:Percent><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme>'
          '</cac:ClassifiedTaxCategory></cac:Item>'
          f'<cac:Price><cbc:PriceAmount currencyID="EUR">{ln.price}</cbc:PriceAmount>'
          '<cbc:BaseQuantity unitCode="H87">1</cbc:BaseQuantity></cac:Price></cac:InvoiceLine>\n')
    w('</ubl:Invoice>\n')


def write_cii(n, out):
    t = totals(n, "cii")
    w = out.write
    w('<?xml version="1.0" encoding="UTF-8"?>\n'
      '<rsm:CrossIndustryInvoice xmlns:rsm="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"'
      ' xmlns:ram="urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100"'
      ' xmlns:udt="urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100">\n'
      '<rsm:ExchangedDocumentContext><ram:GuidelineSpecifiedDocumentContextParameter>'
      '<ram:ID>urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0</ram:ID>'
      '</ram:GuidelineSpecifiedDocumentContextParameter></rsm:ExchangedDocumentContext>\n'
      f'<rsm:ExchangedDocument><ram:ID>BENCH-{n}</ram:ID><ram:TypeCode>380</ram:TypeCode>'
      '<ram:IssueDateTime><udt:DateTimeString format="102">20241104</udt:DateTimeString></ram:IssueDateTime>'
      f'<ram:IncludedNote><ram:Content>Rechnung mit {n} Positionen</ram:Content></ram:IncludedNote>'
      '</rsm:ExchangedDocument>\n<rsm:SupplyChainTradeTransaction>\n')
    for i in range(1, n + 1):
        ln = Line(i)
        gross = ''
        if ln.has_allowance:
            gross = (f'<ram:GrossPriceProductTradePrice><ram:ChargeAmount>{ln.price}</ram:ChargeAmount>'
                     '<ram:AppliedTradeAllowanceCharge><ram:ChargeIndicator><udt:Indicator>false</udt:Indicator>'
                     f'</ram:ChargeIndicator><ram:ActualAmount>{ln.unit_allowance}</ram:ActualAmount>'
                     '</ram:AppliedTradeAllowanceCharge></ram:GrossPriceProductTradePrice>')
        w(f'<ram:IncludedSupplyChainTradeLineItem><ram:AssociatedDocumentLineDocument><ram:LineID>{i}</ram:LineID>'
          f'</ram:AssociatedDocumentLineDocument><ram:SpecifiedTradeProduct>'
          f'<ram:SellerAssignedID>{4000000000000 + i}</ram:SellerAssignedID><ram:Name>Artikel {i}</ram:Name>'
          f'</ram:SpecifiedTradeProduct><ram:SpecifiedLineTradeAgreement>{gross}<ram:NetPriceProductTradePrice>'
          f'<ram:ChargeAmount>{ln.net_price}</ram:ChargeAmount></ram:NetPriceProductTradePrice>'
          '</ram:SpecifiedLineTradeAgreement><ram:SpecifiedLineTradeDelivery>'
          f'<ram:BilledQuantity unitCode="H87">{ln.qty}</ram:BilledQuantity></ram:SpecifiedLineTradeDelivery>'
          '<ram:SpecifiedLineTradeSettlement><ram:ApplicableTradeTax><ram:TypeCode>VAT</ram:TypeCode>'
          f'<ram:CategoryCode>S</ram:CategoryCode><ram:RateApplicablePercent>{ln.rate}</ram:RateApplicablePercent>'
          '</ram:ApplicableTradeTax><ram:SpecifiedTradeSettlementLineMonetarySummation>'
          f'<ram:LineTotalAmount>{ln.cii_net}</ram:LineTotalAmount>'
          '</ram:SpecifiedTradeSettlementLineMonetarySummation></ram:SpecifiedLineTradeSettlement>'
          '</ram:IncludedSupplyChainTradeLineItem>\n')
    w('<ram:ApplicableHeaderTradeAgreement><ram:BuyerReference>05315000-4711-12</ram:BuyerReference>\n')
    for role, name, street, zone, city, vat in (
            ("SellerTradeParty", "Großhandel Muster GmbH", "Industriestraße 1", "50667", "Köln", "DE811234567"),
            ("BuyerTradeParty", "Kunde AG", "Marktplatz 5", "53111", "Bonn", "DE298765432")):
        w(f'<ram:{role}><ram:Name>{name}</ram:Name><ram:DefinedTradeContact>'
          f'<ram:PersonName>Ansprechpartner {city}</ram:PersonName><ram:TelephoneUniversalCommunication>'
          f'<ram:CompleteNumber>+49 {zone} 0</ram:CompleteNumber></ram:TelephoneUniversalCommunication>'
          f'<ram:EmailURIUniversalCommunication><ram:URIID>kontakt@{zone}.example</ram:URIID>'
          '</ram:EmailURIUniversalCommunication></ram:DefinedTradeContact><ram:PostalTradeAddress>'
          f'<ram:PostcodeCode>{zone}</ram:PostcodeCode><ram:LineOne>{street}</ram:LineOne>'
          f'<ram:CityName>{city}</ram:CityName><ram:CountryID>DE</ram:CountryID></ram:PostalTradeAddress>'
          f'<ram:URIUniversalCommunication><ram:URIID schemeID="EM">rechnung@{zone}.example</ram:URIID>'
          f'</ram:URIUniversalCommunication><ram:SpecifiedTaxRegistration><ram:ID schemeID="VA">{vat}</ram:ID>'
          f'</ram:SpecifiedTaxRegistration></ram:{role}>\n')
    w('</ram:ApplicableHeaderTradeAgreement>\n<ram:ApplicableHeaderTradeDelivery><ram:ActualDeliverySupplyChainEvent>'
      '<ram:OccurrenceDateTime><udt:DateTimeString format="102">20241030</udt:DateTimeString></ram:OccurrenceDateTime>'
      '</ram:ActualDeliverySupplyChainEvent></ram:ApplicableHeaderTradeDelivery>\n'
      '<ram:ApplicableHeaderTradeSettlement><ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>'
      '<ram:SpecifiedTradeSettlementPaymentMeans><ram:TypeCode>58</ram:TypeCode>'
      '<ram:Information>Zahlbar innerhalb von 30 Tagen ohne Abzug.</ram:Information>'
      '<ram:PayeePartyCreditorFinancialAccount><ram:IBANID>DE89370400440532013000</ram:IBANID>'
      '<ram:AccountName>Großhandel Muster GmbH</ram:AccountName></ram:PayeePartyCreditorFinancialAccount>'
      '<ram:PayeeSpecifiedCreditorFinancialInstitution><ram:BICID>COBADEFFXXX</ram:BICID>'
      '</ram:PayeeSpecifiedCreditorFinancialInstitution></ram:SpecifiedTradeSettlementPaymentMeans>\n')
    for rate in (Decimal(19), Decimal(7)):
        w(f'<ram:ApplicableTradeTax><ram:CalculatedAmount>{t["tax"][rate]}</ram:CalculatedAmount>'
          f'<ram:TypeCode>VAT</ram:TypeCode><ram:BasisAmount>{t["taxable"][rate]}</ram:BasisAmount>'
          f'<ram:CategoryCode>S</ram:CategoryCode><ram:RateApplicablePercent>{rate}</ram:RateApplicablePercent>'
          '</ram:ApplicableTradeTax>\n')
    for indicator, percent, amount in (("false", 2, t["allowance"]), ("true", 1, t["charge"])):
        w('<ram:SpecifiedTradeAllowanceCharge><ram:ChargeIndicator>'
          f'<udt:Indicator>{indicator}</udt:Indicator></ram:ChargeIndicator>'
          f'<ram:CalculationPercent>{percent}</ram:CalculationPercent><ram:BasisAmount>{t["ac_base"]}</ram:BasisAmount>'
          f'<ram:ActualAmount>{amount}</ram:ActualAmount><ram:CategoryTradeTax><ram:TypeCode>VAT</ram:TypeCode>'
          '<ram:CategoryCode>S</ram:CategoryCode><ram:RateApplicablePercent>19</ram:RateApplicablePercent>'
          '</ram:CategoryTradeTax></ram:SpecifiedTradeAllowanceCharge>\n')
    w('<ram:SpecifiedTradePaymentTerms><ram:DueDateDateTime><udt:DateTimeString format="102">20241204'
      '</udt:DateTimeString></ram:DueDateDateTime></ram:SpecifiedTradePaymentTerms>\n'
      f'<ram:SpecifiedTradeSettlementHeaderMonetarySummation><ram:LineTotalAmount>{t["line_total"]}</ram:LineTotalAmount>'
      f'<ram:ChargeTotalAmount>{t["charge"]}</ram:ChargeTotalAmount>'
      f'<ram:AllowanceTotalAmount>{t["allowance"]}</ram:AllowanceTotalAmount>'
      f'<ram:TaxBasisTotalAmount>{t["without"]}</ram:TaxBasisTotalAmount>'
      f'<ram:TaxTotalAmount currencyID="EUR">{t["tax_total"]}</ram:TaxTotalAmount>'
      f'<ram:GrandTotalAmount>{t["with_tax"]}</ram:GrandTotalAmount>'
      f'<ram:DuePayableAmount>{t["with_tax"]}</ram:DuePayableAmount>'
      '</ram:SpecifiedTradeSettlementHeaderMonetarySummation>\n'
      '</ram:ApplicableHeaderTradeSettlement>\n</rsm:SupplyChainTradeTransaction>\n</rsm:CrossIndustryInvoice>\n')


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("lines", type=int, help="number of line items")
    ap.add_argument("--syntax", choices=("ubl", "cii"), default="ubl")
    ap.add_argument("--faulty", action="store_true", help="UBL: four rules broken on every line")
    ap.add_argument("-o", "--output", help="file to write (default: standard output)")
    args = ap.parse_args()
    if args.lines < 0:
        ap.error("the number of lines must not be negative")
    out = open(args.output, "w", encoding="utf-8", newline="\n") if args.output else sys.stdout
    try:
        if args.syntax == "ubl":
            write_ubl(args.lines, out, args.faulty)
        else:
            write_cii(args.lines, out)
    finally:
        if args.output:
            out.close()


if __name__ == "__main__":
    main()
