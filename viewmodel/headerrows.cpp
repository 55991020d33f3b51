#include "viewmodel/headerrows.h"

#include "format/german.h"
#include "reader/xmlva.h"
#include "xbase/table.h"

namespace {

constexpr int GAP = 10;

struct RowList {
    std::vector<HeaderRow> rows;
    int pendingGap = 0;

    void gap() { pendingGap += GAP; }
    void add(std::string caption, std::string value, bool right = false, bool memo = false) {
        HeaderRow r;
        r.caption = std::move(caption);
        r.value = std::move(value);
        r.right = right;
        r.memo = memo;
        r.gapBefore = pendingGap;
        pendingGap = 0;
        rows.push_back(std::move(r));
    }
    void heading(std::string caption) { add(std::move(caption), std::string(HEADING)); }
    void amount(std::string caption, double v) {
        add(std::move(caption), de::formatCurrency(v, er_cur), true);
    }
};

std::string title() {
    // A UBL credit note (root CreditNote) is a credit note whatever its code;
    // in ZUGFeRD 1.0 the code 381 is the credit note.
    const std::string format = er_zugferd1 ? std::string(syntax::zugferd1Name) : er_xmlart;
    const std::string syntax =
        format + (er_umschlag ? ", Peppol-Umschlag" : "") + (er_auspdf ? ", aus PDF)" : ")");
    if (er_gutschrift || (er_zugferd1 && er_typ == ER_TYP_WERTGUT)) return "Gutschrift (" + syntax;
    struct Kind {
        std::string_view code;
        const char* caption;
    };
    static const Kind kinds[] = {{ER_TYP_TEILRECH, "Teil-Rechnung ("},
                                 {ER_TYP_RECHNUNG, "Rechnung ("},
                                 {ER_TYP_BESTANDGUT, "Bestandsgutschrift ("},
                                 {ER_TYP_WERTGUT, "Wertgutschrift ("}};
    for (const Kind& k : kinds)
        if (er_typ == k.code) return k.caption + syntax;
    return {};
}

// A date field; in a lenient read a date that the invoice lacks (0) shows
// empty rather than as the first day of the count.
std::string dateText(double v) {
    return er_lenient && v == 0 ? std::string() : de::formatDate(v);
}

} // namespace

std::vector<HeaderRow> buildHeaderRows() {
    RowList l;
    if (std::string t = title(); !t.empty()) l.heading(t);
    l.add("Belegnummer", er_rnr);
    l.add("Kundennummer", er_sortnr);
    l.add("Datum", dateText(er_datum));
    // only a due date the file states: none is never the issue date nor day 0
    l.add("Fällig am", er_valuta_angegeben ? de::formatDate(er_valuta) : std::string());
    l.add("Leistungsdatum", dateText(er_leistdat));
    l.add("Lieferdatum", dateText(er_liefdat));
    l.add("Währung", er_cur);
    l.add("Bestellreferenz", er_ordref);
    l.add("Vertragsreferenz", er_contref);
    l.add("Projektreferenz", er_projref);
    l.add("Rechnungstext", er_beltext, false, true);

    l.gap();
    l.heading("Absender");
    l.add("E-Mail", er_li_mail);
    l.add("Name", er_li_name);
    l.add("Strasse", er_li_str);
    l.add("Ort", er_li_ort);
    l.add("USt.-ID", er_li_ustid);
    l.heading("Ansprechpartner");
    l.add("Name", er_li_anname);
    l.add("Tel.Nr.", er_li_antel);
    l.add("E-Mail", er_li_anmail);

    l.gap();
    l.heading("Empfänger");
    l.add("E-Mail", er_ku_mail);
    l.add("Name", er_ku_name);
    l.add("Strasse", er_ku_str);
    l.add("Ort", er_ku_land + " " + er_ku_plz + " " + er_ku_ort);
    l.add("USt.-ID", er_ku_ustid);
    l.heading("Ansprechpartner");
    l.add("Name", er_ku_anname);
    l.add("Tel.Nr.", er_ku_antel);
    l.add("E-Mail", er_ku_anmail);

    l.gap();
    l.heading("Lieferadresse");
    l.add("Name", er_ku_lname);
    l.add("Strasse", er_ku_lstr);
    l.add("Ort", er_ku_lland + " " + er_ku_lplz + " " + er_ku_lort);

    l.gap();
    l.heading("Zahlung/Bankdaten");
    l.add("Zahlung", er_zab);
    l.add("Empfänger", er_empf);
    l.add("IBAN", er_iban);
    l.add("BIC", er_bic);

    l.gap();
    l.heading("Belegsummen");
    l.amount("Summe Positionen", er_summe1);
    for (int i = 0; i <= nGRabMax1; ++i)
        if (er_grab[i][IDX_BETRAG] != 0)
            l.amount(er_grab[i][IDX_PROZ] == 0 ? std::string("Rabatt")
                                               : "Rabatt " + de::formatGeneral(er_grab[i][IDX_PROZ]) + "%",
                     -er_grab[i][IDX_BETRAG]);
    for (int i = 0; i <= nKostMax1; ++i)
        if (er_kosten[i][IDX_BETRAG] != 0) l.amount("Kosten ", er_kosten[i][IDX_BETRAG]);
    l.amount("Summe exkl.Mwst.", er_summe2);
    const struct {
        double proz, bas, betr;
    } taxes[] = {{er_mwproz1, er_mwbas1, er_mwbetr1}, {er_mwproz2, er_mwbas2, er_mwbetr2}};
    for (const auto& tx : taxes)
        if (tx.proz != 0)
            l.amount("MwSt. " + de::formatGeneral(tx.proz) + "% (" + de::formatCurrency(tx.bas, er_cur) + ")",
                     tx.betr);
    l.amount("Summe inkl.Mwst.", er_summe3);
    return std::move(l.rows);
}

std::string incompleteNotice(size_t count) {
    if (count == 1)
        return "Ansicht „Rechnung“ unvollständig: 1 Angabe fehlt in der Datei oder ist nicht lesbar";
    return "Ansicht „Rechnung“ unvollständig: " + std::to_string(count) +
           " Angaben fehlen in der Datei oder sind nicht lesbar";
}

std::string notInViewNotice(size_t count) {
    if (count == 1) return "Nicht in dieser Ansicht: 1 Angabe fehlt in der Datei oder ist nicht lesbar";
    return "Nicht in dieser Ansicht: " + std::to_string(count) +
           " Angaben fehlen in der Datei oder sind nicht lesbar";
}

int xmlvNumToken(std::string_view cInput, std::string_view cTrennZeichen) {
    if (cTrennZeichen.empty()) return 0;
    int count = 0;
    for (;;) {
        std::size_t p = cInput.find(cTrennZeichen);
        if (p == std::string_view::npos || p == 0) return count;
        ++count;
        cInput.remove_prefix(p + cTrennZeichen.size());
    }
}

int headerRowHeight(int fontPoints) {
    return (fontPoints * 5 + 2) / 3;
}

int headerRowLabelHeight(const HeaderRow& row, int h) {
    if (!row.memo) return h;
    return h * xmlvNumToken(row.value + "\r", "\r");
}

void Add2Kopf(xbase::Table& kopf, const std::string& cBez, const std::string& cWert, bool lRight,
              bool lMemo) {
    kopf.append();
    if (cWert == HEADING) {
        kopf.post();
        kopf.append();
        kopf.setText("ueb", cBez);
    } else {
        kopf.setText("bez", cBez);
        kopf.setText(lMemo ? "wertm" : lRight ? "wertr" : "wertl", cWert);
    }
    kopf.post();
}

std::vector<KopfRecord> readKopf(const xbase::Table& kopf) {
    std::vector<KopfRecord> out;
    for (int r = 0; r < kopf.count(); ++r)
        out.push_back({kopf.text(r, "ueb"), kopf.text(r, "bez"), kopf.text(r, "wertl"), kopf.text(r, "wertr"),
                       kopf.text(r, "wertm")});
    return out;
}

PrintoutName printoutName(const std::string& invoiceNumber, bool allTerms) {
    const std::string kind = allTerms ? "Alle Angaben" : "Rechnung";
    std::string safe;
    for (const char c : invoiceNumber) {
        const auto u = static_cast<unsigned char>(c);
        const bool bad =
            u < 0x20 || u == 0x7F || std::string_view("/\\:*?\"<>| ").find(c) != std::string_view::npos;
        safe += bad ? '_' : c;
    }
    std::string stem = kind;
    for (char& c : stem)
        if (c == ' ') c = '_';
    if (!safe.empty()) stem += "_" + safe;
    return {invoiceNumber.empty() ? kind : kind + " " + invoiceNumber, stem + ".pdf"};
}
