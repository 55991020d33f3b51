// The schema stage: the official schemas checked beside the rules, each
// error a finding of rule XSD with a German sentence, its place and line;
// and the table of which checks apply to which invoice.
#include "envfixture.h"
#include "invoices.h"
#include "syntax/envelope.h"
#include "validate/scenarios.h"
#include "validate/schema.h"
#include "validate/validate.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Checked {
    validate::Report report;
    std::vector<validate::Finding> schema; // the XSD findings
};

Checked check(const std::string& xml) {
    dom::LoadError err;
    const auto doc = dom::Document::loadMemory(xml, err);
    EXPECT_TRUE(doc) << err.message;
    if (!doc) return {};
    EXPECT_FALSE(syntax::takeOffEnvelope(*doc).refused()); // a Peppol envelope as the reader takes it off
    validate::SchemaRun run = validate::SchemaRun::ofBytes(std::make_shared<const std::string>(xml));
    const terms::TermList list = terms::extractTerms(*doc, terms::ExtractOptions{.keepEmptyGroups = true});
    Checked c{validate::validateDocument(*doc, list, nullptr, &run), {}};
    for (const validate::Finding& f : c.report.findings)
        if (f.rule() == "XSD") c.schema.push_back(f);
    return c;
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

int lineOf(const std::string& xml, const std::string& text) {
    const size_t at = xml.find(text);
    return int(std::count(xml.begin(), xml.begin() + std::ptrdiff_t(at), '\n')) + 1;
}

TEST(Schema, ValidInvoicesPassAndNameTheSchema) {
    for (const std::string* xml : {&vtest::kUbl, &vtest::kCii}) {
        const Checked c = check(*xml);
        EXPECT_TRUE(c.schema.empty()) << c.schema.front().text();
        EXPECT_TRUE(c.report.schemaChecked);
        ASSERT_FALSE(c.report.ruleSets.empty());
        EXPECT_EQ(c.report.ruleSets.front(), "Schema");
        EXPECT_TRUE(c.report.valid());
    }
}

struct Case {
    const char* name;
    const std::string* base;
    std::string from, to;
    std::string sentence; // the German sentence, up to the place
    std::string path;     // where, as the term list writes it
    std::string lineOf;   // the text whose line the finding names
};

TEST(Schema, ErrorsBecomeGermanFindingsWithTheirPlace) {
    const std::string& u = vtest::kUbl;
    const std::string& c = vtest::kCii;
    const Case cases[] = {
        {"UBL order", &u, "<cbc:ID>R-1</cbc:ID>\n <cbc:IssueDate>2024-05-02</cbc:IssueDate>",
         "<cbc:IssueDate>2024-05-02</cbc:IssueDate>\n <cbc:ID>R-1</cbc:ID>",
         "Das Element „cbc:IssueDate“ steht hier nicht an seinem Platz; erwartet wird "
         "„cbc:ProfileID“, „cbc:ProfileExecutionID“ oder „cbc:ID“",
         "cbc:IssueDate", "<cbc:IssueDate>"},
        {"UBL unknown element", &u, "<cbc:DueDate>2024-06-01</cbc:DueDate>",
         "<cbc:DueDate>2024-06-01</cbc:DueDate><cbc:IssueNumber>1</cbc:IssueNumber>",
         "Das Element „cbc:IssueNumber“ steht hier nicht an seinem Platz; erwartet wird "
         "„cbc:InvoiceTypeCode“",
         "cbc:IssueNumber", "<cbc:IssueNumber>"},
        {"UBL wrong date", &u, "<cbc:IssueDate>2024-05-02", "<cbc:IssueDate>2024-02-30",
         "„2024-02-30“ ist kein gültiges Datum (xs:date)", "cbc:IssueDate", "<cbc:IssueDate>"},
        {"UBL decimal comma", &u, "<cbc:PayableAmount currencyID=\"EUR\">232.05",
         "<cbc:PayableAmount currencyID=\"EUR\">232,05",
         "„232,05“ ist keine gültige Dezimalzahl (xs:decimal)", "cac:LegalMonetaryTotal/cbc:PayableAmount",
         "<cbc:PayableAmount"},
        {"UBL missing attribute", &u, "<cbc:PayableAmount currencyID=\"EUR\">", "<cbc:PayableAmount>",
         "Am Element „cbc:PayableAmount“ fehlt das Pflichtattribut „currencyID“",
         "cac:LegalMonetaryTotal/cbc:PayableAmount", "<cbc:PayableAmount"},
        {"CII order", &c, "<ram:ID>R-2</ram:ID><ram:TypeCode>380</ram:TypeCode>",
         "<ram:TypeCode>380</ram:TypeCode><ram:ID>R-2</ram:ID>",
         "Das Element „ram:TypeCode“ steht hier nicht an seinem Platz; erwartet wird",
         "rsm:ExchangedDocument/ram:TypeCode", "<ram:TypeCode>"},
        {"CII unknown element", &c, "<ram:TypeCode>380</ram:TypeCode>",
         "<ram:TypeCode>380</ram:TypeCode><ram:Colour>rot</ram:Colour>",
         "Das Element „ram:Colour“ steht hier nicht an seinem Platz; erwartet wird",
         "rsm:ExchangedDocument/ram:Colour", "<ram:Colour>"},
        {"CII decimal comma", &c, "<ram:LineTotalAmount>30.00</ram:LineTotalAmount>\n",
         "<ram:LineTotalAmount>30,00</ram:LineTotalAmount>\n",
         "„30,00“ ist keine gültige Dezimalzahl (xs:decimal)",
         "rsm:SupplyChainTradeTransaction/ram:ApplicableHeaderTradeSettlement/"
         "ram:SpecifiedTradeSettlementHeaderMonetarySummation/ram:LineTotalAmount",
         "<ram:LineTotalAmount>30,00"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string xml = replaced(*k.base, k.from, k.to);
        const Checked got = check(xml);
        ASSERT_FALSE(got.schema.empty());
        const validate::Finding& f = got.schema.front();
        EXPECT_EQ(f.severity, validate::Finding::Severity::Fatal);
        EXPECT_EQ(f.text().substr(0, k.sentence.size()), k.sentence) << f.text();
        EXPECT_EQ(f.path, k.path);
        EXPECT_EQ(f.line, lineOf(xml, k.lineOf));
        EXPECT_NE(f.text().find("(Zeile " + std::to_string(f.line) + ", Spalte "), std::string::npos)
            << f.text();
        // Invalid however the rules decide, and said so first.
        EXPECT_FALSE(got.report.valid());
        EXPECT_EQ(got.report.findings.front().rule(), "XSD");
        EXPECT_EQ(validate::verdictText(got.report)
                      .rfind("Ungültige E-Rechnung: " + std::to_string(got.report.schemaErrorCount) +
                                 " Schemafehler, ",
                             0),
                  0u)
            << validate::verdictText(got.report);
    }
}

// An outcome written out whole, for comparing two ways of checking.
std::string written(const dom::SchemaOutcome& o) {
    std::string s = std::to_string(o.checked) + " " + o.failure + " " + std::to_string(o.errorCount);
    for (const dom::SchemaError& e : o.errors)
        s += "\n" + std::to_string(e.code) + " " + e.element + " " + e.attribute + " " +
             std::to_string(e.ordinal) + " " + std::to_string(e.line) + ":" + std::to_string(e.column) + " " +
             e.message;
    for (const auto& [uri, prefix] : o.prefixes) s += "\n" + prefix + "=" + uri;
    return s;
}

std::string passOf(const std::string& xml, validate::SchemaRun::Where where) {
    validate::SchemaRun run =
        validate::SchemaRun::ofBytes(std::make_shared<const std::string>(xml), nullptr, where);
    return written(run.take());
}

// Documents whose schema checks go wrong in different ways.
struct Sample {
    std::string wrong, cut, undeclared, entities, many;
};

Sample samples() {
    const std::string type = "<ram:TypeCode>380</ram:TypeCode>";
    Sample s;
    s.wrong = replaced(vtest::kCii, type, type + "<ram:Colour>rot</ram:Colour>");
    // cut off inside elements and a namespace declaration
    const std::string declaring = replaced(vtest::kCii, type, type + "<ram:Note xmlns:zz='urn:zz'><zz:A>");
    s.cut = declaring.substr(0, declaring.find("<zz:A>") + 6);
    s.undeclared = replaced(vtest::kCii, type, type + "<zz:A/>");
    // text from entities, character data and comments in a value, a date that is none
    s.entities =
        replaced(vtest::kUbl, "<cbc:IssueDate>2024-05-02</cbc:IssueDate>",
                 "<cbc:IssueDate>&d;<!-- c --><![CDATA[-32]]></cbc:IssueDate><cbc:Note>&n;</cbc:Note>");
    s.entities.insert(s.entities.find("<Invoice"),
                      "<!DOCTYPE Invoice [<!ENTITY d '2024-05'><!ENTITY n 'a&amp;b'>]>\n");
    s.many = vtest::kCii;
    for (int k = 0; k < 3; ++k) s.many = replaced(s.many, "30.00<", "30,00<");
    return s;
}

TEST(Schema, OneThreadChecksDocumentAfterDocumentEachAsTheFirst) {
    // Passes made on taking run on this thread, with the parser and validator
    // it keeps; passes beside run on a new thread each. A pass that ended
    // early (a file cut off inside elements and a namespace declaration)
    // leaves nothing behind: each outcome is the one of a new thread.
    const Sample s = samples();
    const std::string* sequence[] = {&s.wrong, &s.cut,      &s.undeclared, &vtest::kCii, &s.cut,
                                     &s.many,  &s.entities, &vtest::kUbl,  &s.wrong};
    for (const std::string* xml : sequence)
        EXPECT_EQ(passOf(*xml, validate::SchemaRun::Where::OnTake),
                  passOf(*xml, validate::SchemaRun::Where::Beside));
    EXPECT_NE(passOf(s.wrong, validate::SchemaRun::Where::OnTake).find("ram:Colour"), std::string::npos);
    EXPECT_EQ(
        passOf(s.cut, validate::SchemaRun::Where::OnTake).rfind("0 Die Datei ist kein wohlgeformtes XML.", 0),
        0u);
}

TEST(Schema, OnTheWayOfTheDocumentsParseAsInAPassOfItsOwn) {
    const Sample s = samples();
    const std::string other = "<Sammlung xmlns='urn:x'>" + envfix::body(vtest::kUbl) + "</Sammlung>";
    const std::string* docs[] = {&vtest::kUbl, &vtest::kCii, &s.wrong, &s.cut, &s.undeclared, &s.entities,
                                 &s.many,      &s.wrong,     &other,   &s.cut, &vtest::kCii};
    const std::string wrappedUbl = envfix::wrap(s.entities), wrappedCii = envfix::wrap(s.wrong);
    std::vector<const std::string*> all(std::begin(docs), std::end(docs));
    all.push_back(&wrappedUbl);
    all.push_back(&wrappedCii);
    for (const std::string* xml : all) {
        dom::SchemaAlong along(validate::schemaChooser());
        dom::LoadError err;
        const auto doc = dom::Document::loadMemory(*xml, err, along);
        const std::string got = written(along.take());
        EXPECT_EQ(got, passOf(*xml, validate::SchemaRun::Where::OnTake)) << xml->substr(0, 200);
        // and the document is the one loaded without it
        dom::LoadError plainErr;
        const auto plain = dom::Document::loadMemory(*xml, plainErr);
        EXPECT_EQ(bool(doc), bool(plain));
        EXPECT_EQ(err.message, plainErr.message);
        if (doc && plain) {
            EXPECT_EQ(doc->nodeCount(), plain->nodeCount());
        }
    }
    EXPECT_NE(passOf(s.many, validate::SchemaRun::Where::OnTake).find("30,00"), std::string::npos);
    EXPECT_NE(passOf(s.entities, validate::SchemaRun::Where::OnTake).find("2024-05-32"), std::string::npos);
}

TEST(Schema, LongValuesComeInPiecesAndAreCheckedWhole) {
    // Longer than the parser's buffer, so the validator gets them in pieces.
    const std::string zeros(20000, '0'), blanks(20000, ' '), text(20000, 'x');
    const std::string amount = "<cbc:PayableAmount currencyID=\"EUR\">232.05";
    const std::string padded = "<cbc:PayableAmount currencyID=\"EUR\">" + zeros;
    // a number with many leading zeros: valid
    const Checked ok = check(replaced(vtest::kUbl, amount, padded + "232.05"));
    EXPECT_TRUE(ok.schema.empty()) << ok.schema.front().text();
    // the same number with a comma at its end: one error, at the end of the value
    const std::string withComma = replaced(vtest::kUbl, amount, padded + "232,05");
    const Checked comma = check(withComma);
    ASSERT_EQ(comma.schema.size(), 1u);
    EXPECT_NE(comma.schema[0].text().find("(xs:decimal)"), std::string::npos) << comma.schema[0].text();
    EXPECT_EQ(comma.schema[0].line, lineOf(withComma, "232,05"));
    // a date after much white space (which xs:date does not drop): one error
    const Checked date =
        check(replaced(vtest::kUbl, "<cbc:IssueDate>2024-05-02", "<cbc:IssueDate>" + blanks + "2024-05-02"));
    ASSERT_EQ(date.schema.size(), 1u);
    EXPECT_NE(date.schema[0].text().find("(xs:date)"), std::string::npos) << date.schema[0].text();
    // text where only elements may stand: refused, and nothing else
    const Checked refused =
        check(replaced(vtest::kUbl, "<cac:LegalMonetaryTotal>", "<cac:LegalMonetaryTotal>" + text));
    ASSERT_FALSE(refused.schema.empty());
    for (const validate::Finding& f : refused.schema)
        EXPECT_NE(f.text().find("darf keinen Text enthalten"), std::string::npos) << f.text();
}

TEST(Schema, PrefixesAsTheDocumentWritesThem) {
    // The same invoice with its own prefixes: expected names in them.
    std::string xml = vtest::kUbl;
    for (auto [from, to] : {std::pair<std::string, std::string>{"cbc:", "b:"}, {"xmlns:cbc", "xmlns:b"}}) {
        for (size_t at; (at = xml.find(from)) != std::string::npos;) xml.replace(at, from.size(), to);
    }
    xml = replaced(xml, "<b:ID>R-1</b:ID>\n <b:IssueDate>2024-05-02</b:IssueDate>",
                   "<b:IssueDate>2024-05-02</b:IssueDate>\n <b:ID>R-1</b:ID>");
    const Checked got = check(xml);
    ASSERT_FALSE(got.schema.empty());
    EXPECT_NE(got.schema.front().text().find("„b:IssueDate“"), std::string::npos)
        << got.schema.front().text();
    EXPECT_NE(got.schema.front().text().find("„b:ID“"), std::string::npos) << got.schema.front().text();
}

TEST(Schema, ManyErrorsAreCountedAndListedBounded) {
    // 1,200 lines, each with an element UBL does not know.
    const std::string& u = vtest::kUbl;
    const size_t from = u.rfind("<cac:InvoiceLine>"), to = u.find("</cac:InvoiceLine>", from) + 18;
    const std::string line = replaced(u.substr(from, to - from), "<cbc:ID>2</cbc:ID>",
                                      "<cbc:ID>2</cbc:ID><cbc:IssueNumber>1</cbc:IssueNumber>");
    std::string lines;
    for (int i = 0; i < 1200; ++i) lines += line;
    const Checked got = check(u.substr(0, from) + lines + u.substr(to));
    EXPECT_EQ(got.report.schemaErrorCount, 1200u);
    ASSERT_EQ(got.schema.size(), dom::SchemaOutcome::kMaxErrors + 1);
    EXPECT_EQ(got.schema.back().text(), "Weitere 200 Schemafehler sind nicht einzeln aufgeführt.");
    EXPECT_NE(validate::verdictText(got.report).find("1200 Schemafehler"), std::string::npos);
}

TEST(Schema, AValueAsLongAsTheFileMakesAShortSentence) {
    // libxml2 quotes the value in its message; a long one is neither kept
    // whole nor taken apart by recursion.
    const std::string value(300000, '7');
    const Checked got = check(replaced(vtest::kUbl, "<cbc:IssueDate>2024-05-02", "<cbc:IssueDate>" + value));
    ASSERT_FALSE(got.schema.empty());
    const validate::Finding& f = got.schema.front();
    EXPECT_EQ(f.text().rfind("„7777", 0), 0u) << f.text().substr(0, 200);
    EXPECT_NE(f.text().find("…“ ist kein gültiges Datum (xs:date)"), std::string::npos)
        << f.text().substr(0, 200);
    EXPECT_LT(f.text().size(), 300u);
}

// In a Peppol envelope the invoice is checked, not the envelope; its
// findings at their lines of the file. An invoice inside another root is
// not checked.
TEST(Schema, InvoiceInsideAPeppolEnvelope) {
    for (const std::string* xml : {&vtest::kUbl, &vtest::kCii}) {
        const Checked c = check(envfix::wrap(*xml));
        EXPECT_TRUE(c.schema.empty()) << c.schema.front().text();
        EXPECT_TRUE(c.report.schemaChecked);
        EXPECT_TRUE(c.report.envelope);
        EXPECT_TRUE(c.report.valid());
    }
    const std::string broken = replaced(vtest::kUbl, "<cbc:IssueDate>2024-05-02</cbc:IssueDate>",
                                        "<cbc:IssueDate>2024-05-32</cbc:IssueDate>");
    const Checked alone = check(broken), wrapped = check(envfix::wrap(broken));
    ASSERT_EQ(alone.schema.size(), 1u);
    ASSERT_EQ(wrapped.schema.size(), 1u);
    EXPECT_EQ(wrapped.schema[0].path, alone.schema[0].path);
    EXPECT_EQ(wrapped.schema[0].path, "cbc:IssueDate");
    EXPECT_EQ(wrapped.schema[0].line, lineOf(envfix::wrap(broken), "2024-05-32"));
    EXPECT_EQ(wrapped.schema[0].line, alone.schema[0].line + envfix::kLineShift);

    const std::string other = "<Sammlung xmlns='urn:x'>" + envfix::body(vtest::kUbl) + "</Sammlung>";
    dom::LoadError err;
    const auto doc = dom::Document::loadMemory(other, err);
    ASSERT_TRUE(doc);
    validate::SchemaRun run = validate::SchemaRun::ofBytes(std::make_shared<const std::string>(other));
    EXPECT_FALSE(run.take().checked);
}

TEST(Scenarios, TheChecksThatApply) {
    struct Row {
        bool ubl;
        std::string specId;
        std::string profile;
        bool xrechnung, peppol, bookingAid;
    };
    const std::string xr = "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0";
    const Row rows[] = {
        {true, xr, "XRechnung 3.0", true, false, false},
        {false, xr, "XRechnung 3.0", true, false, false},
        {true, xr + "#conformant#urn:xeinkauf.de:kosit:extension:xrechnung_3.0", "XRechnung 3.0", true, false,
         false},
        {true, "urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:2017:poacc:billing:3.0", "Peppol BIS 3.0",
         false, true, false},
        {false, "urn:factur-x.eu:1p0:minimum", "MINIMUM", false, false, true},
        {false, "urn:factur-x.eu:1p0:basicwl", "BASIC WL", false, false, true},
        {false, "urn:zugferd.de:2p0:minimum", "MINIMUM", false, false, true},
        {false, "urn:cen.eu:en16931:2017#compliant#urn:factur-x.eu:1p0:basic", "BASIC", false, false, false},
        {false, "urn:cen.eu:en16931:2017#conformant#urn:factur-x.eu:1p0:extended", "EXTENDED", false, false,
         false},
        {false, "urn:cen.eu:en16931:2017", "EN 16931", false, false, false},
        {true, "urn:cen.eu:en16931:2017", "EN 16931", false, false, false},
        // not a UBL profile: a UBL invoice naming it is checked as any other
        {true, "urn:factur-x.eu:1p0:minimum", "", false, false, false},
        {true, "", "", false, false, false},
        {false, "urn:example:unknown", "", false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.specId + (r.ubl ? " UBL" : " CII"));
        const validate::Scenario s = validate::scenarioFor(r.ubl, r.specId);
        EXPECT_EQ(s.profile, r.profile);
        EXPECT_EQ(s.xrechnung, r.xrechnung);
        EXPECT_EQ(s.peppol, r.peppol);
        EXPECT_EQ(s.bookingAid, r.bookingAid);
    }
}

TEST(Scenarios, ABookingAidIsDecidedByItsSchema) {
    // A MINIMUM file lacks most of what EN 16931 asks: those findings inform.
    const std::string xml = replaced(vtest::kCii, "<ram:ID>urn:cen.eu:en16931:2017</ram:ID>",
                                     "<ram:ID>urn:factur-x.eu:1p0:minimum</ram:ID>");
    const std::string broken = replaced(xml, "<ram:ID>R-2</ram:ID><ram:TypeCode>380</ram:TypeCode>",
                                        "<ram:TypeCode>380</ram:TypeCode><ram:ID>R-2</ram:ID>");
    const Checked ok =
        check(replaced(xml, "<ram:TypeCode>380</ram:TypeCode>", "<ram:TypeCode>999</ram:TypeCode>"));
    EXPECT_TRUE(ok.report.bookingAid);
    EXPECT_TRUE(ok.report.valid());
    EXPECT_EQ(ok.report.ruleSets, std::vector<std::string>{"Schema"});
    ASSERT_FALSE(ok.report.findings.empty()); // BR-CL-01 on the type code
    EXPECT_TRUE(std::all_of(ok.report.findings.begin(), ok.report.findings.end(),
                            [](const validate::Finding& f) { return f.informative; }));
    EXPECT_EQ(validate::verdictText(ok.report),
              "ZUGFeRD-Profil MINIMUM: keine vollständige E-Rechnung nach EN 16931 (Buchungshilfe)");
    const Checked bad = check(broken);
    EXPECT_FALSE(bad.report.valid());
    EXPECT_FALSE(bad.schema.empty());
}

} // namespace
