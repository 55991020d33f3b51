// The invoice reader: one current invoice in module-level fields, the read,
// line-item stepping and the embedded PDF.
#pragma once

#include "dom/xmldoc.h"
#include "reader/convert.h"
#include "syntax/syntax.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Namespace URIs
using syntax::cac;
using syntax::cbc;
using syntax::ram;
using syntax::rsm;
using syntax::udt;

// Document type codes
inline constexpr std::string_view ER_TYP_RECHNUNG = "380";
inline constexpr std::string_view ER_TYP_TEILRECH = "326";
inline constexpr std::string_view ER_TYP_BESTANDGUT = "384";
inline constexpr std::string_view ER_TYP_WERTGUT = "381";

// Allowance and charge tables
inline constexpr int IDX_PROZ = 0;
inline constexpr int IDX_BETRAG = 2;
inline constexpr int nGRabMax1 = 9;
inline constexpr int nGRabMax2 = 4;
inline constexpr int nKostMax1 = 9;
inline constexpr int nKostMax2 = 4;

// The messages of a failed read
inline constexpr std::string_view ER_MSG_KEIN_FORMAT = "Kein gültiges Format, nur E-Rechnung möglich: ";
inline constexpr std::string_view ER_MSG_UNGUELTIG =
    "Ungültiges E-Rechnungs-Format. Mögliche Formate sind UBL oder CII";
inline constexpr std::string_view ER_MSG_LESEFEHLER = "Fehler beim Lesen von ";

// Reader state
extern std::shared_ptr<dom::Document> er_ixml;
extern std::string er_xmlart;
extern std::string er_error;
extern std::string er_detail; // German description of why the last read failed
extern dom::Node er_iline;
extern dom::Node er_embpdf;
// Input from a PDF: whether the last ReadERechXML opened a PDF, and the name
// of the embedded file it read ("" when it found none).
extern bool er_auspdf;
extern std::string er_pdfanlage;
// The last read took the invoice out of a Peppol transport envelope
// (StandardBusinessDocument); a refused envelope says so in er_error
// ("Der Peppol-Umschlag enthält keine E-Rechnung: " and the file).
extern bool er_umschlag;

// How an invoice is read. The strict reading needs every element its mapping
// relies on; the lenient one reads what is there: a missing element, an
// unreadable text or a zero divisor leaves that field at its reset value and
// adds a finding, and the root is recognised by local name and namespace URI
// whatever its prefix (UBL Invoice or CreditNote, CII CrossIndustryInvoice,
// ZUGFeRD 1.0 CrossIndustryDocument, read in CII names).
// Refusals of the load (not well-formed, too big, external resource) and of
// an unknown root are the same in both.
struct ReadOptions {
    bool lenient = false;
};

// The current invoice was read leniently; its findings in the order met
// (German, e.g. "fehlt: cbc:DueDate"). Line items add theirs while NextItem
// reads them, prefixed with the line's number.
extern bool er_lenient;
extern std::vector<std::string> er_findings;
// The current UBL document is a credit note (root CreditNote).
extern bool er_gutschrift;
// The current invoice is a ZUGFeRD 1.0 one (read by the CII mapping, as
// its names are renamed into CII when it is loaded leniently).
extern bool er_zugferd1;

// Document data
extern std::string er_typ, er_rnr, er_sortnr, er_cur, er_ordref, er_contref, er_projref, er_beltext;
extern double er_datum, er_valuta, er_leistdat, er_liefdat;
// The file states a due date that was read (er_valuta holds it, day 0 too);
// without one er_valuta stays 0 and "Fällig am" shows nothing.
extern bool er_valuta_angegeben;
// Seller
extern std::string er_li_mail, er_li_name, er_li_str, er_li_ort, er_li_ort_land, er_li_ort_plz,
    er_li_ort_stadt, er_li_ustid, er_li_anname, er_li_antel, er_li_anmail;
// Buyer and delivery
extern std::string er_ku_mail, er_ku_name, er_ku_str, er_ku_plz, er_ku_ort, er_ku_land, er_ku_ustid,
    er_ku_anname, er_ku_antel, er_ku_anmail, er_ku_lname, er_ku_lstr, er_ku_lplz, er_ku_lort, er_ku_lland;
// Payment
extern std::string er_zab, er_pmcode, er_empf, er_iban, er_bic;
// Totals and tax
extern double er_summe1, er_summe2, er_summe3, er_mwproz1, er_mwbetr1, er_mwbas1, er_mwproz2, er_mwbetr2,
    er_mwbas2;
extern double er_grab[nGRabMax1 + 1][nGRabMax2 + 1];
extern double er_kosten[nKostMax1 + 1][nKostMax2 + 1];

// Line fields
extern std::string er_arnr, er_bez, er_text;
extern double er_menge, er_vk, er_pp, er_rab, er_mwproz, er_gsum;
// The current line item is a text row (a note without product and amounts):
// er_text holds its text, its numbers are not shown.
extern bool er_textzeile;

// The header fields in their documented order, for whoever lists them all.
struct ERField {
    enum Kind { Text, Number, Date, Table } kind;
    const char* name;
    std::string* text = nullptr;
    double* number = nullptr;
    double (*table)[5] = nullptr;
};
const std::vector<ERField>& erHeaderFields();

void InitERVar();
// Reads an invoice file: XML, or a PDF (recognised by its content) through
// the invoice XML it carries.
bool ReadERechXML(const std::string& cFName);
bool ReadERechXML(const std::string& cFName, const ReadOptions& opt);
// The same read on bytes already in memory; cFName only names them in messages.
bool xmlvaReadMemory(std::string_view bytes, const std::string& cFName, const ReadOptions& opt = {});
// After a refused read, before CloseERechXML: whether the loaded document's
// root is one the lenient reading recognises, so that reading it leniently
// can be offered.
bool xmlvaLenientReadable();
void CloseERechXML();

// Closes the current invoice (CloseERechXML) when it goes out of scope, on
// every way out; close() does it earlier where the document is done with.
class ERechXMLGuard {
  public:
    ERechXMLGuard() = default;
    ERechXMLGuard(const ERechXMLGuard&) = delete;
    ERechXMLGuard& operator=(const ERechXMLGuard&) = delete;
    ~ERechXMLGuard() { close(); }
    void close() {
        if (open_) CloseERechXML();
        open_ = false;
    }

  private:
    bool open_ = true;
};
// The PDF branch of ReadERechXML: finds the invoice attachment and reads it
// from memory.
bool xmlvaReadPdf(const std::string& cFName, const ReadOptions& opt = {});
// Whether XML bytes have a root the read recognises.
bool xmlvaIsInvoice(std::string_view xml);
// Loads the invoice document of a file again (a PDF's invoice attachment, a
// Peppol envelope's invoice), without reading its fields (a ZUGFeRD 1.0 one
// renamed into CII); null, with the German reason, when it fails.
std::shared_ptr<dom::Document> xmlvaLoadDocument(const std::string& cFName, std::string& error);
// The same, telling `source` before the document is loaded what it is read
// from: the file itself (xml null) or the XML taken out of a PDF, so that a
// second reader (the schema check) can begin beside the loading.
// A document just loaded (null: `err` says why) made as xmlvaLoadDocument
// makes it: a Peppol envelope taken off, a ZUGFeRD 1.0 invoice renamed into
// CII; null, with the German reason, when it cannot be.
std::shared_ptr<dom::Document> xmlvaPrepareDocument(std::shared_ptr<dom::Document> doc,
                                                    const dom::LoadError& err, std::string& error);
using XmlSourceHook =
    std::function<void(const std::string& file, const std::shared_ptr<const std::string>& xml)>;
std::shared_ptr<dom::Document> xmlvaLoadDocument(const std::string& cFName, std::string& error,
                                                 const XmlSourceHook& source);

// Moves to the first (lFirst) or next line item and fills the line fields;
// false when there is none. Throws ReadFailure when a line cannot be read.
bool NextItem(bool lFirst);

// The PDF carried by the current UBL invoice: decoded bytes and file name.
struct EmbeddedPdf {
    std::string fileName; // final component, ending in .pdf
    std::string bytes;
};
// Decodes and names the attachment without writing; false when the invoice
// carries none. Throws ReadFailure when the attachment has no usable name.
bool DecodeEmbeddedPDF(EmbeddedPdf& out);
// The two steps of DecodeEmbeddedPDF on their own: Base64 text to bytes, and
// the attribute "filename" to the name of the file (throws ReadFailure).
std::string embpdfDecodeBase64(std::string_view text);
std::string embpdfFileName(const std::optional<std::string>& attr);
// Writes the attachment into the temporary folder (replacing a file of that
// name) and returns its path, or "" when the invoice carries none. Throws
// ReadFailure on failure.
std::string GetEmbeddedPDF();

// Folder that holds the temporary files (tempdir::folder()).
std::string xmlvaTempDir();
// Replaces the program's folder, for tests.
void xmlvaSetProgramDir(const std::string& dir);
