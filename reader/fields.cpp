#include "reader/xmlva.h"

std::shared_ptr<dom::Document> er_ixml;
std::string er_xmlart, er_error, er_detail;
dom::Node er_iline, er_embpdf;
bool er_lenient = false, er_gutschrift = false, er_zugferd1 = false;
std::vector<std::string> er_findings;

std::string er_typ, er_rnr, er_sortnr, er_cur, er_ordref, er_contref, er_projref, er_beltext;
double er_datum = 0, er_valuta = 0, er_leistdat = 0, er_liefdat = 0;
bool er_valuta_angegeben = false;
std::string er_li_mail, er_li_name, er_li_str, er_li_ort, er_li_ort_land, er_li_ort_plz, er_li_ort_stadt,
    er_li_ustid, er_li_anname, er_li_antel, er_li_anmail;
std::string er_ku_mail, er_ku_name, er_ku_str, er_ku_plz, er_ku_ort, er_ku_land, er_ku_ustid, er_ku_anname,
    er_ku_antel, er_ku_anmail, er_ku_lname, er_ku_lstr, er_ku_lplz, er_ku_lort, er_ku_lland;
std::string er_zab, er_pmcode, er_empf, er_iban, er_bic;
double er_summe1 = 0, er_summe2 = 0, er_summe3 = 0, er_mwproz1 = 0, er_mwbetr1 = 0, er_mwbas1 = 0,
       er_mwproz2 = 0, er_mwbetr2 = 0, er_mwbas2 = 0;
double er_grab[nGRabMax1 + 1][nGRabMax2 + 1] = {};
double er_kosten[nKostMax1 + 1][nKostMax2 + 1] = {};

std::string er_arnr, er_bez, er_text;
double er_menge = 0, er_vk = 0, er_pp = 0, er_rab = 0, er_mwproz = 0, er_gsum = 0;
bool er_textzeile = false;

const std::vector<ERField>& erHeaderFields() {
#define T(f)                                                                                                 \
    ERField {                                                                                                \
        ERField::Text, #f, &f                                                                                \
    }
#define N(f)                                                                                                 \
    ERField {                                                                                                \
        ERField::Number, #f, nullptr, &f                                                                     \
    }
#define D(f)                                                                                                 \
    ERField {                                                                                                \
        ERField::Date, #f, nullptr, &f                                                                       \
    }
#define G(f)                                                                                                 \
    ERField {                                                                                                \
        ERField::Table, #f, nullptr, nullptr, f                                                              \
    }
    static const std::vector<ERField> fields = {
        T(er_typ),       T(er_rnr),         T(er_sortnr),     T(er_cur),          T(er_ordref),
        T(er_contref),   T(er_projref),     T(er_beltext),    D(er_datum),        D(er_valuta),
        D(er_leistdat),  D(er_liefdat),     T(er_li_mail),    T(er_li_name),      T(er_li_str),
        T(er_li_ort),    T(er_li_ort_land), T(er_li_ort_plz), T(er_li_ort_stadt), T(er_li_ustid),
        T(er_li_anname), T(er_li_antel),    T(er_li_anmail),  T(er_ku_mail),      T(er_ku_name),
        T(er_ku_str),    T(er_ku_plz),      T(er_ku_ort),     T(er_ku_land),      T(er_ku_ustid),
        T(er_ku_anname), T(er_ku_antel),    T(er_ku_anmail),  T(er_ku_lname),     T(er_ku_lstr),
        T(er_ku_lplz),   T(er_ku_lort),     T(er_ku_lland),   T(er_zab),          T(er_pmcode),
        T(er_empf),      T(er_iban),        T(er_bic),        N(er_summe1),       N(er_summe2),
        N(er_summe3),    N(er_mwproz1),     N(er_mwbetr1),    N(er_mwbas1),       N(er_mwproz2),
        N(er_mwbetr2),   N(er_mwbas2),      G(er_grab),       G(er_kosten),
    };
#undef T
#undef N
#undef D
#undef G
    return fields;
}

static void resetLineFields() {
    er_arnr.clear();
    er_bez.clear();
    er_text.clear();
    er_menge = er_vk = er_pp = er_rab = er_mwproz = er_gsum = 0;
    er_textzeile = false;
}

void InitERVar() {
    for (const ERField& f : erHeaderFields()) {
        switch (f.kind) {
        case ERField::Text:
            f.text->clear();
            break;
        case ERField::Number:
        case ERField::Date:
            *f.number = 0;
            break;
        case ERField::Table:
            for (int r = 0; r <= nGRabMax1; ++r)
                for (int c = 0; c <= nGRabMax2; ++c) f.table[r][c] = 0;
            break;
        }
    }
    resetLineFields();
    er_valuta_angegeben = false;
    er_error.clear();
    er_detail.clear();
    er_xmlart.clear();
    er_embpdf = dom::Node();
    er_gutschrift = false;
    er_zugferd1 = false;
    er_findings.clear();
}

void xmlvaResetLineFields() {
    resetLineFields();
}
