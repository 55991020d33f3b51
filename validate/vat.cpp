// The VAT categories: one family of rules, parameterised (BR-S, BR-Z,
// BR-E, BR-AE, BR-IC, BR-G, BR-O, BR-AF, BR-AG), and the rules beside it
// (BR-IC-11, BR-IC-12, BR-O-11 … BR-O-14, BR-B-01, BR-B-02).
//
// Each rule decides as the official statement of its syntax does: which
// category elements it counts (anywhere in the document or only those of
// the breakdown, lines, allowances and charges), whether it asks for the VAT
// scheme, whether it compares a code as written or without spaces, whether
// an element must exist or hold a value, and how it reckons: UBL in exact
// decimals, CII partly in binary doubles. The family table notes each place
// where a statement departs from the rule's prose.
#include "validate/table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <unordered_map>

namespace validate::detail {

namespace {

// Where a category element stands. UBL: cac:TaxCategory and
// cac:ClassifiedTaxCategory; CII: ram:ApplicableTradeTax and
// ram:CategoryTradeTax.
enum Place : uint8_t {
    kBreakdown = 1, // UBL /*/TaxTotal/TaxSubtotal/TaxCategory; CII header ApplicableTradeTax
    kLine = 2, // UBL (InvoiceLine|CreditNoteLine)/Item/ClassifiedTaxCategory; CII a line's ApplicableTradeTax
    kOtherLine = 4,    // UBL ClassifiedTaxCategory elsewhere; CII
                       // SpecifiedLineTradeSettlement/ApplicableTradeTax elsewhere
    kDocAllowance = 8, // of an allowance or charge of the document (UBL root AllowanceCharge, CII header one)
    kOtherAllowance = 16,  // of an allowance or charge elsewhere (lines, prices)
    kOtherTax = 32,        // UBL TaxCategory elsewhere (a line's TaxTotal); CII CategoryTradeTax elsewhere
    kOtherApplicable = 64, // CII ApplicableTradeTax elsewhere
};
constexpr unsigned kAllowances = kDocAllowance | kOtherAllowance;
constexpr unsigned kLines = kLine | kOtherLine;                           // UBL //ClassifiedTaxCategory
constexpr unsigned kTaxCategories = kBreakdown | kAllowances | kOtherTax; // UBL //TaxCategory
constexpr unsigned kCategoryTradeTax = kAllowances | kOtherTax;           // CII //CategoryTradeTax
constexpr unsigned kApplicable = kBreakdown | kLines | kOtherApplicable;  // CII //ApplicableTradeTax

} // namespace

struct VatFacts {
    // One category element, small (a large invoice has one for each line):
    // its nodes as numbers, its code as written and trimmed as numbers of
    // `texts`, where each distinct text stands once.
    struct Cat {
        uint32_t node = 0;
        uint32_t percent = dom::detail::kNil; // UBL cbc:Percent, CII ram:RateApplicablePercent
        uint32_t code = 0, trimmed = 0;       // UBL cbc:ID, CII ram:CategoryCode
        bool hasCode = false, vat = false;
        Place place = kOtherTax;
        int8_t charge = -1; // of its allowance or charge: 1 charge, 0 allowance, -1 neither
    };
    // What the lines, charges and allowances of one category (and rate) add up to.
    struct Sums {
        Decimal lines[2]; // UBL invoice lines, credit note lines; CII lines
        Decimal charges, allowances;
        bool line[2] = {false, false};
        bool allowanceCharge = false; // UBL: an allowance or charge anywhere has it
    };

    bool ubl = true;
    dom::Node root; // the nodes of the categories are reached from it
    // a deque: a large invoice's hundred thousand of them grow without being
    // copied (a vector's doubling held both copies at once)
    std::deque<Cat> cats;
    std::deque<std::string> texts{std::string()}; // a deque: the views of textNumbers stay valid
    std::unordered_map<std::string_view, uint32_t> textNumbers{{std::string_view(), 0}};
    std::unordered_map<std::string, std::vector<uint32_t>> byCode; // by trimmed code
    std::unordered_map<std::string, Sums> sums;                    // by code and rate (see sumsKey)
    size_t lineCount[2] = {0, 0};                                  // UBL invoice lines, credit note lines
    // The identifiers the family rules ask for: the seller's VAT identifier
    // or tax number (UBL any cac:PartyTaxScheme/cbc:CompanyID, CII schemeID
    // VA or FC), the seller's VAT identifier, the tax representative's, the
    // buyer's, and the buyer's VAT identifier or legal registration.
    bool sellerAny = false, sellerVat = false, repVat = false, buyerVat = false, buyerAny = false;

    dom::Node node(const Cat& c) const { return root.nodeAt(c.node); }
    dom::Node percent(const Cat& c) const { return root.nodeAt(c.percent); }
    const std::string& code(const Cat& c) const { return texts[c.code]; }
    const std::string& trimmed(const Cat& c) const { return texts[c.trimmed]; }
    // The number of a text, kept the first time it is met.
    uint32_t number(std::string text) {
        if (const auto it = textNumbers.find(text); it != textNumbers.end()) return it->second;
        texts.push_back(std::move(text));
        textNumbers.emplace(texts.back(), uint32_t(texts.size() - 1));
        return uint32_t(texts.size() - 1);
    }
};

namespace {

using Cat = VatFacts::Cat;

// ---- numbers as the statements reckon them

std::optional<Decimal> decOf(const dom::Node& n) {
    if (!n) return std::nullopt;
    auto d = Decimal::parse(textOf(n));
    if (d && !d->ok()) return std::nullopt;
    return d;
}

std::optional<double> doubleOf(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    if (s.starts_with('+')) s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    double d = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return d;
}

// An element's value as an XPath double (an untyped value in arithmetic).
std::optional<double> doubleOf(const dom::Node& n) {
    if (!n) return std::nullopt;
    return doubleOf(std::string_view(textOf(n)));
}

// A decimal as the nearest double (a decimal compared with a double).
double toDouble(const Decimal& d) {
    return doubleOf(std::string_view(d.str())).value_or(NAN);
}

// XPath round() of a double: to the nearest integer, halves upwards.
double xround(double x) {
    if (!std::isfinite(x)) return x;
    const double f = std::floor(x);
    return x - f >= 0.5 ? f + 1 : f;
}

// A double to two places, for a finding's computed value.
std::string twoPlaces(double d) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, 2);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

// Compares two numbers in plain decimal notation exactly.
int compareText(std::string_view a, std::string_view b) {
    auto split = [](std::string_view s, bool& neg, std::string_view& ip, std::string_view& fp) {
        neg = s.starts_with('-');
        if (neg || s.starts_with('+')) s.remove_prefix(1);
        const size_t dot = s.find('.');
        ip = s.substr(0, dot);
        fp = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
        while (!ip.empty() && ip.front() == '0') ip.remove_prefix(1);
        while (!fp.empty() && fp.back() == '0') fp.remove_suffix(1);
        if (ip.empty() && fp.empty()) neg = false;
    };
    bool na, nb;
    std::string_view ia, fa, ib, fb;
    split(a, na, ia, fa);
    split(b, nb, ib, fb);
    if (na != nb) return na ? -1 : 1;
    int c = ia.size() != ib.size() ? (ia.size() < ib.size() ? -1 : 1) : ia.compare(ib);
    if (c == 0) c = fa.compare(fb);
    c = c < 0 ? -1 : c > 0 ? 1 : 0;
    return na ? -c : c;
}

// A double against a decimal exactly (UBL casts a double to xs:decimal,
// which keeps all of its binary digits: 100.10 - 1 is 99.0999…).
int compareExact(double d, const Decimal& x) {
    const double xd = toDouble(x);
    if (d < xd) return -1;
    if (d > xd) return 1;
    char buf[1600]; // the integer digits of the largest double and 1,100 places
    const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, 1100);
    if (r.ec != std::errc()) return 0;
    return compareText(std::string_view(buf, size_t(r.ptr - buf)), x.str());
}

// The sign of a number as written (any length); nothing for no number.
std::optional<int> signOf(const dom::Node& n) {
    if (!n) return std::nullopt;
    const std::string t = trimmed(textOf(n));
    if (!doubleOf(std::string_view(t))) return std::nullopt;
    for (char ch : t)
        if (ch >= '1' && ch <= '9') return t.starts_with('-') ? -1 : 1;
    return 0;
}

// The number of characters of an element's text (XPath string-length).
size_t characters(const std::string& s) {
    size_t n = 0;
    for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
    return n;
}

// xs:boolean of an indicator; -1 when there is none.
int8_t indicator(const dom::Node& n) {
    if (!n) return -1;
    const std::string v = trimmed(textOf(n));
    if (v == "true" || v == "1") return 1;
    if (v == "false" || v == "0") return 0;
    return -1;
}

std::string upperAscii(std::string s) {
    for (char& ch : s)
        if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    return s;
}

std::string sumsKey(std::string_view code, std::string_view rate) {
    std::string k(code);
    k += '\x1f';
    k += rate;
    return k;
}

// ---- reading the document once

// Adds one line or allowance/charge to the sums of each of its codes, over
// all rates and per rate: its categories' codes and rates are asked for
// apart, each by any of them (`[cat/ID = X][cat/Percent = rate]`).
template <class F> void addGroup(VatFacts& f, const std::vector<uint32_t>& members, F&& add) {
    if (members.size() == 1) { // the common case, without lists
        const Cat& c = f.cats[members.front()];
        if (!c.hasCode) return;
        const std::string& code = f.ubl ? f.trimmed(c) : f.code(c);
        add(f.sums[sumsKey(code, "")]);
        if (auto r = decOf(f.percent(c))) add(f.sums[sumsKey(code, r->str())]);
        return;
    }
    std::vector<std::string> codes, rates{std::string()};
    for (uint32_t i : members) {
        const Cat& c = f.cats[i];
        if (!c.hasCode) continue;
        const std::string& k = f.ubl ? f.trimmed(c) : f.code(c);
        if (std::find(codes.begin(), codes.end(), k) == codes.end()) codes.push_back(k);
        if (auto r = decOf(f.percent(c))) {
            const std::string s = r->str();
            if (std::find(rates.begin(), rates.end(), s) == rates.end()) rates.push_back(s);
        }
    }
    for (const std::string& code : codes)
        for (const std::string& rate : rates) add(f.sums[sumsKey(code, rate)]);
}

// The categories in `order` (indices of cats, in document order) grouped
// by the element `groupOf` names, one call of `fn(group, members)` each.
template <class G, class F> void eachGroup(const VatFacts& f, G&& groupOf, F&& fn) {
    std::vector<uint32_t> members;
    dom::Node current;
    for (uint32_t i = 0; i < f.cats.size(); ++i) {
        const dom::Node g = groupOf(f.cats[i]);
        if (!g) continue;
        if (current && !(g == current)) {
            fn(current, members);
            members.clear();
        }
        current = g;
        members.push_back(i);
    }
    if (current) fn(current, members);
}

Cat readCat(VatFacts& f, const dom::Node& n, Place place, bool ubl) {
    Cat c;
    c.node = n.index();
    c.place = place;
    const dom::Node code = kid(n, ubl ? "ID" : "CategoryCode");
    c.hasCode = bool(code);
    std::string text = textOf(code);
    c.trimmed = f.number(trimmed(text));
    c.code = f.number(std::move(text));
    // UBL: cac:TaxScheme/normalize-space(upper-case(cbc:ID)) = 'VAT'; CII: upper-case(ram:TypeCode) = 'VAT'
    c.vat = ubl ? isVat(textOf(at(n, {"TaxScheme", "ID"}))) : upperAscii(textOf(kid(n, "TypeCode"))) == "VAT";
    if (const dom::Node percent = kid(n, ubl ? "Percent" : "RateApplicablePercent"))
        c.percent = percent.index();
    return c;
}

void readUbl(const Doc& d, VatFacts& f) {
    const dom::Node root = d.root;
    for (const dom::Node& n : d.elements("TaxCategory")) {
        const dom::Node p = n.parent();
        const std::string_view pn = p.localName();
        Place place = kOtherTax;
        int8_t charge = -1;
        if (pn == "TaxSubtotal" && p.parent().localName() == "TaxTotal" && p.parent().parent() == root) {
            place = kBreakdown;
        } else if (pn == "AllowanceCharge") {
            place = p.parent() == root ? kDocAllowance : kOtherAllowance;
            charge = indicator(kid(p, "ChargeIndicator"));
        }
        Cat c = readCat(f, n, place, true);
        c.charge = charge;
        f.cats.push_back(std::move(c));
    }
    for (const dom::Node& n : d.elements("ClassifiedTaxCategory")) {
        const dom::Node item = n.parent();
        const std::string_view line = item.parent().localName();
        const bool inLine = item.localName() == "Item" && (line == "InvoiceLine" || line == "CreditNoteLine");
        f.cats.push_back(readCat(f, n, inLine ? kLine : kOtherLine, true));
    }
    f.lineCount[0] = d.elements("InvoiceLine").size();
    f.lineCount[1] = d.elements("CreditNoteLine").size();

    // the lines of the invoice: ../../../cac:InvoiceLine[cac:Item/cac:ClassifiedTaxCategory …]
    eachGroup(
        f,
        [&](const Cat& c) {
            if (c.place != kLine) return dom::Node();
            const dom::Node line = f.node(c).parent().parent();
            return line.parent() == root ? line : dom::Node();
        },
        [&](const dom::Node& line, const std::vector<uint32_t>& members) {
            const int k = line.localName() == "CreditNoteLine" ? 1 : 0;
            const auto amount = decOf(kid(line, "LineExtensionAmount"));
            addGroup(f, members, [&](VatFacts::Sums& s) {
                s.line[k] = true;
                if (amount) s.lines[k] = s.lines[k] + *amount;
            });
        });
    // allowances and charges: of the document for the sums, anywhere for "one has it"
    eachGroup(
        f, [&](const Cat& c) { return c.place & kAllowances ? f.node(c).parent() : dom::Node(); },
        [&](const dom::Node& ac, const std::vector<uint32_t>& members) {
            const bool doc = ac.parent() == root;
            const int8_t charge = f.cats[members.front()].charge;
            const auto amount = decOf(kid(ac, "Amount"));
            addGroup(f, members, [&](VatFacts::Sums& s) {
                s.allowanceCharge = true;
                if (!doc || !amount) return;
                if (charge == 1) s.charges = s.charges + *amount;
                if (charge == 0) s.allowances = s.allowances + *amount;
            });
        });

    auto companyId = [](const dom::Node& party, bool vatOnly) {
        for (const dom::Node& s : kids(party, "PartyTaxScheme"))
            if (kid(s, "CompanyID") && (!vatOnly || isVat(textOf(at(s, {"TaxScheme", "ID"}))))) return true;
        return false;
    };
    const dom::Node seller = at(root, {"AccountingSupplierParty", "Party"});
    const dom::Node buyer = at(root, {"AccountingCustomerParty", "Party"});
    f.sellerAny = companyId(seller, false);
    f.sellerVat = companyId(seller, true);
    f.repVat = companyId(kid(root, "TaxRepresentativeParty"), true);
    f.buyerVat = companyId(buyer, true);
    f.buyerAny = f.buyerVat;
    for (const dom::Node& e : kids(buyer, "PartyLegalEntity")) f.buyerAny |= bool(kid(e, "CompanyID"));
}

void readCii(const Doc& d, VatFacts& f) {
    const MainParts m(d);
    for (const dom::Node& n : d.elements("ApplicableTradeTax")) {
        const dom::Node p = n.parent();
        const std::string_view pn = p.localName();
        Place place = kOtherApplicable;
        if (pn == "ApplicableHeaderTradeSettlement") {
            place = kBreakdown;
        } else if (pn == "SpecifiedLineTradeSettlement") {
            const dom::Node item = p.parent();
            place = item.localName() == "IncludedSupplyChainTradeLineItem" && item.parent() == m.trade
                        ? kLine
                        : kOtherLine;
        }
        f.cats.push_back(readCat(f, n, place, false));
    }
    for (const dom::Node& n : d.elements("*TradeTax")) {
        if (n.localName() != "CategoryTradeTax") continue;
        const dom::Node p = n.parent();
        Place place = kOtherTax;
        int8_t charge = -1;
        if (p.localName() == "SpecifiedTradeAllowanceCharge") {
            place = p.parent() == m.settlement ? kDocAllowance : kOtherAllowance;
            charge = indicator(at(p, {"ChargeIndicator", "Indicator"}));
        }
        Cat c = readCat(f, n, place, false);
        c.charge = charge;
        f.cats.push_back(std::move(c));
    }
    // /rsm:CrossIndustryInvoice/rsm:SupplyChainTradeTransaction/ram:IncludedSupplyChainTradeLineItem/
    // ram:SpecifiedLineTradeSettlement[…]/ram:SpecifiedTradeSettlementLineMonetarySummation/xs:decimal(ram:LineTotalAmount)
    eachGroup(
        f, [&](const Cat& c) { return c.place == kLine ? f.node(c).parent() : dom::Node(); },
        [&](const dom::Node& settlement, const std::vector<uint32_t>& members) {
            const NodeList totals =
                kids(kid(settlement, "SpecifiedTradeSettlementLineMonetarySummation"), "LineTotalAmount");
            const auto amount = totals.size() == 1 ? decOf(totals.front()) : std::nullopt;
            addGroup(f, members, [&](VatFacts::Sums& s) {
                s.line[0] = true;
                if (amount) s.lines[0] = s.lines[0] + *amount;
            });
        });
    // the header's allowances and charges: …[ram:CategoryTradeTax/…]/xs:decimal(ram:ActualAmount[1])
    eachGroup(
        f, [&](const Cat& c) { return c.place == kDocAllowance ? f.node(c).parent() : dom::Node(); },
        [&](const dom::Node& ac, const std::vector<uint32_t>& members) {
            const int8_t charge = f.cats[members.front()].charge;
            const auto amount = decOf(kid(ac, "ActualAmount"));
            addGroup(f, members, [&](VatFacts::Sums& s) {
                s.allowanceCharge = true;
                if (!amount) return;
                if (charge == 1) s.charges = s.charges + *amount;
                if (charge == 0) s.allowances = s.allowances + *amount;
            });
        });

    // ram:SpecifiedTaxRegistration/ram:ID[@schemeID = …] (the parties stand in the header only)
    auto registered = [](const dom::Node& party, std::initializer_list<std::string_view> schemes) {
        for (const dom::Node& r : kids(party, "SpecifiedTaxRegistration")) {
            const dom::Node id = kid(r, "ID");
            if (!id) continue;
            const auto scheme = id.attribute("schemeID");
            for (std::string_view s : schemes)
                if (scheme && *scheme == s) return true;
        }
        return false;
    };
    const dom::Node seller = kid(m.agreement, "SellerTradeParty");
    const dom::Node buyer = kid(m.agreement, "BuyerTradeParty");
    f.sellerAny = registered(seller, {"VA", "FC"});
    f.sellerVat = registered(seller, {"VA"});
    f.repVat = registered(kid(m.agreement, "SellerTaxRepresentativeTradeParty"), {"VA"});
    f.buyerVat = registered(buyer, {"VA"});
    f.buyerAny = f.buyerVat || bool(at(buyer, {"SpecifiedLegalOrganization", "ID"}));
}

const VatFacts& facts(const Doc& d) {
    std::call_once(d.vatRead, [&d] {
        auto f = std::make_shared<VatFacts>();
        f->ubl = d.ubl;
        f->root = d.root;
        if (d.root) {
            if (d.ubl)
                readUbl(d, *f);
            else
                readCii(d, *f);
        }
        for (uint32_t i = 0; i < f->cats.size(); ++i) f->byCode[f->trimmed(f->cats[i])].push_back(i);
        d.vatFacts = std::move(f);
    });
    return *d.vatFacts;
}

// ---- which category elements a statement selects

// A selection of category elements: where they stand, for allowances and
// charges which of them, how the code compares (UBL normalize-space(cbc:ID)
// or cbc:ID as written; CII always as written) and whether the VAT scheme
// is asked for.
struct Sel {
    unsigned places;
    int charge = -1; // -1 any, 0 allowances, 1 charges
    bool exact = false;
    bool vat = true;
};

struct Match {
    bool exact, vat;
};
constexpr Match kNV{false, true}, kNA{false, false}, kEV{true, true}, kEA{true, false};

Sel sel(unsigned places, Match m, int charge = -1) {
    return Sel{places, charge, m.exact, m.vat};
}

bool selected(const Cat& c, const Sel& s) {
    return (c.place & s.places) && (s.charge < 0 || c.charge == s.charge) && (!s.vat || c.vat);
}

template <class F> void eachOf(const VatFacts& f, const Sel& s, std::string_view code, F&& fn) {
    const auto it = f.byCode.find(std::string(code));
    if (it == f.byCode.end()) return;
    const bool exact = s.exact || !f.ubl;
    for (uint32_t i : it->second) {
        const Cat& c = f.cats[i];
        if (!selected(c, s) || (exact && (!c.hasCode || f.code(c) != code))) continue;
        if (!fn(c)) return;
    }
}

size_t count(const VatFacts& f, const Sel& s, std::string_view code) {
    size_t n = 0;
    eachOf(f, s, code, [&](const Cat&) { return ++n, true; });
    return n;
}

const Cat* first(const VatFacts& f, const Sel& s, std::string_view code) {
    const Cat* out = nullptr;
    eachOf(f, s, code, [&](const Cat& c) { return out = &c, false; });
    return out;
}

// The first selected element whose code is not `code` (UBL
// normalize-space(cbc:ID) != 'O', true of no ID; CII ram:CategoryCode != 'O',
// false of none).
const Cat* firstOther(const VatFacts& f, const Sel& s, std::string_view code) {
    for (const Cat& c : f.cats)
        if (selected(c, s) && (f.ubl ? f.trimmed(c) != code : c.hasCode && f.code(c) != code)) return &c;
    return nullptr;
}

const VatFacts::Sums& sumsOf(const VatFacts& f, std::string_view code, std::string_view rate) {
    static const VatFacts::Sums none;
    const auto it = f.sums.find(sumsKey(code, rate));
    return it == f.sums.end() ? none : it->second;
}

// ---- the family

enum class Rate { Positive, Zero, NonNegative, Absent, AsProse };
enum class Ids { SellerAny, SellerVat, SellerAnyBuyer, SellerVatBuyerVat, NoVatIds };

bool idsOk(const VatFacts& f, Ids ids) {
    switch (ids) {
    case Ids::SellerAny:
        return f.sellerAny || f.repVat;
    case Ids::SellerVat:
        return f.sellerVat || f.repVat;
    case Ids::SellerAnyBuyer:
        return (f.sellerAny || f.repVat) && f.buyerAny;
    case Ids::SellerVatBuyerVat:
        return (f.sellerVat || f.repVat) && f.buyerVat;
    case Ids::NoVatIds:
        return !f.sellerVat && !f.repVat && !f.buyerVat;
    }
    return true;
}

bool rateOk(Rate want, const dom::Node& percent) {
    if (want == Rate::Absent) return !percent;
    const auto s = signOf(percent);
    if (!s) return false;
    switch (want) {
    case Rate::Positive:
        return *s > 0;
    case Rate::Zero:
        return *s == 0;
    case Rate::NonNegative:
        return *s >= 0;
    default:
        return true;
    }
}

struct Ubl01 {
    // BothWays: (used > 0 and breakdowns(a) > 0) or (used = 0 and
    // breakdowns(b) = 0), used counting //cac:AllowanceCharge/cac:TaxCategory
    // and //cac:ClassifiedTaxCategory. ExactlyOne: where any cac:TaxCategory
    // or cac:ClassifiedTaxCategory (with VAT) has the code, the breakdown
    // has it exactly once.
    enum { ExactlyOne, BothWays } kind = ExactlyOne;
    Match used = kNV, a = kNV, b = kNV;
};
enum class UblSum { Exact, ByRateWhereUsed, ByRate };
enum class Cii01 { Paired, ExactlyOne, OnceIfAny };
enum class CiiSum { Tolerance, Equal, ByRateEqual, Never };
enum class CiiTax { Computed, Zero, Never };

struct VatFamily {
    const char* rule; // "S" → BR-S-01 …
    const char* code; // UNTDID 5305
    const char* name; // German
    // the prose, for the texts
    Rate rate;
    bool byRate;        // a breakdown per rate whose tax is computed (else the tax is 0)
    bool needExemption; // a breakdown needs an exemption reason (else it must have none)
    Ids ids;
    bool atLeastOne; // the breakdown holds the category at least once (else exactly once)
    // UBL
    Ubl01 ubl01 = {};
    Match trigger[3] = {kNV, kNV, kNV}; // BR-x-02 … 04: the elements that call for the identifiers
    Match need[3] = {kNV, kNV, kNV};    // … and those whose presence, with them, satisfies it
    bool ublDocumentOnly = false;       // BR-x-03/04 look at the document's allowances and charges only
    UblSum ublSum = UblSum::Exact;
    // CII
    Cii01 cii01 = Cii01::ExactlyOne;
    bool ciiBreakdownVat = true; // the breakdown rules ask for TypeCode VAT
    Rate ciiRate = Rate::AsProse;
    CiiSum ciiSum = CiiSum::Tolerance;
    CiiTax ciiTax = CiiTax::Zero;
};

const VatFamily kVatFamilies[] = {
    {.rule = "S",
     .code = "S",
     .name = "Normalsatz",
     .rate = Rate::Positive,
     .byRate = true,
     .needExemption = false,
     .ids = Ids::SellerAny,
     .atLeastOne = true,
     // UBL: counts categories of any scheme, and a breakdown S that nothing uses fails too
     .ubl01 = {Ubl01::BothWays, kNA, kNA, kNA},
     // UBL: a line category S of another scheme than VAT fails whatever the identifiers
     .trigger = {kNA, kNV, kNV},
     .ublSum = UblSum::ByRateWhereUsed,
     // CII: a line, allowance or charge S needs two elements S counted with the breakdown's
     .cii01 = Cii01::Paired,
     // CII: the breakdown rules ask for no TypeCode VAT
     .ciiBreakdownVat = false,
     // CII: the taxable amount equals the sums exactly (no tolerance of 1)
     .ciiSum = CiiSum::ByRateEqual,
     .ciiTax = CiiTax::Computed},
    {.rule = "Z",
     .code = "Z",
     .name = "Nullsatz",
     .rate = Rate::Zero,
     .byRate = false,
     .needExemption = false,
     .ids = Ids::SellerAny,
     .atLeastOne = false,
     // CII: the breakdown rules ask for no TypeCode VAT
     .ciiBreakdownVat = false},
    {.rule = "E",
     .code = "E",
     .name = "Steuerbefreit",
     .rate = Rate::Zero,
     .byRate = false,
     .needExemption = true,
     .ids = Ids::SellerAny,
     .atLeastOne = false},
    {.rule = "AE",
     .code = "AE",
     .name = "Umkehrung der Steuerschuldnerschaft",
     .rate = Rate::Zero,
     .byRate = false,
     .needExemption = true,
     .ids = Ids::SellerAnyBuyer,
     .atLeastOne = false},
    {.rule = "IC",
     .code = "K",
     .name = "Innergemeinschaftliche Lieferung",
     .rate = Rate::Zero,
     .byRate = false,
     .needExemption = true,
     .ids = Ids::SellerVatBuyerVat,
     .atLeastOne = false},
    {.rule = "G",
     .code = "G",
     .name = "Ausfuhr außerhalb der EU",
     .rate = Rate::Zero,
     .byRate = false,
     .needExemption = true,
     .ids = Ids::SellerVat,
     .atLeastOne = false,
     // UBL: an allowance or charge G of any scheme, with the identifiers, satisfies BR-G-03/04
     .need = {kNV, kNA, kNA}},
    {.rule = "O",
     .code = "O",
     .name = "Nicht steuerbar",
     .rate = Rate::Absent,
     .byRate = false,
     .needExemption = true,
     .ids = Ids::NoVatIds,
     .atLeastOne = false,
     // UBL: only the document's allowances and charges call for no identifiers
     .ublDocumentOnly = true,
     // CII: a breakdown O that nothing uses is not asked about
     .cii01 = Cii01::OnceIfAny,
     // CII: the taxable amount equals the sums exactly (no tolerance of 1)
     .ciiSum = CiiSum::Equal},
    {.rule = "AF",
     .code = "L",
     .name = "IGIC (Kanarische Inseln)",
     .rate = Rate::NonNegative,
     .byRate = true,
     .needExemption = false,
     .ids = Ids::SellerAny,
     .atLeastOne = false,
     // UBL: the breakdown asked for is cbc:ID = 'L' as written, of any scheme
     .ubl01 = {Ubl01::BothWays, kNV, kEA, kNV},
     // UBL: a charge's code L counts only as written
     .trigger = {kNV, kNV, kEV},
     .ublSum = UblSum::ByRate,
     .cii01 = Cii01::Paired,
     // CII: the rate must be above zero
     .ciiRate = Rate::Positive,
     // CII: the statements read the rate and amounts of the settlement, not
     // of the breakdown, and so never fail
     .ciiSum = CiiSum::Never,
     .ciiTax = CiiTax::Never},
    {.rule = "AG",
     .code = "M",
     .name = "IPSI (Ceuta und Melilla)",
     .rate = Rate::NonNegative,
     .byRate = true,
     .needExemption = false,
     .ids = Ids::SellerAny,
     .atLeastOne = false,
     // UBL: the breakdown asked for is cbc:ID = 'M' as written
     .ubl01 = {Ubl01::BothWays, kNV, kEV, kNV},
     .ublSum = UblSum::ByRate,
     .cii01 = Cii01::Paired,
     // CII: the statements read the rate and amounts of the settlement, not
     // of the breakdown, and so never fail
     .ciiSum = CiiSum::Never,
     .ciiTax = CiiTax::Never},
};

std::string familyId(const VatFamily& f, int n) {
    std::string s = std::string("BR-") + f.rule + "-";
    if (n < 10) s += '0';
    return s + std::to_string(n);
}

// BR-x-01: the breakdown holds the category used by lines, allowances and charges.
void checkBreakdownPresent(Check& c, const VatFamily& fam) {
    const VatFacts& f = facts(c.doc);
    const std::string_view code = fam.code;
    bool ok = true;
    if (f.ubl && fam.ubl01.kind == Ubl01::BothWays) {
        const size_t used =
            count(f, sel(kAllowances, fam.ubl01.used), code) + count(f, sel(kLines, fam.ubl01.used), code);
        ok = (used > 0 && count(f, sel(kBreakdown, fam.ubl01.a), code) > 0) ||
             (used == 0 && count(f, sel(kBreakdown, fam.ubl01.b), code) == 0);
    } else if (f.ubl) {
        const bool used = first(f, sel(kTaxCategories | kLines, kNV), code) != nullptr;
        ok = !used || count(f, sel(kBreakdown, kNV), code) == 1;
    } else {
        const Match any = kEA;
        const size_t head = count(f, sel(kBreakdown, any), code), lines = count(f, sel(kLines, any), code),
                     acs = count(f, sel(kCategoryTradeTax, any), code);
        switch (fam.cii01) {
        case Cii01::Paired:
            ok = (lines + head >= 2 || lines == 0) && (acs + head >= 2 || acs == 0);
            break;
        case Cii01::ExactlyOne:
            ok = (head == 0 && lines == 0 && acs == 0) || (head == 1 && (lines > 0 || acs > 0));
            break;
        case Cii01::OnceIfAny:
            ok = head == 0 || (head == 1 && (lines > 0 || acs > 0));
            break;
        }
    }
    if (!ok) c.fail("", "", std::to_string(count(f, sel(kBreakdown, f.ubl ? kNV : kEA), code)));
}

// BR-x-02 … 04: a line (k 0), allowance (1) or charge (2) of the category
// calls for the seller's (and buyer's) identifiers.
void checkIdentifiers(Check& c, const VatFamily& fam, int k) {
    const VatFacts& f = facts(c.doc);
    const std::string_view code = fam.code;
    if (f.ubl) {
        // one statement on the invoice: not(exists(trigger)) or (exists(need) and identifiers)
        const unsigned places = k == 0 ? kLines : fam.ublDocumentOnly ? unsigned(kDocAllowance) : kAllowances;
        const int charge = k == 0 ? -1 : k - 1;
        const Cat* t = first(f, sel(places, fam.trigger[k], charge), code);
        if (t && !(first(f, sel(places, fam.need[k], charge), code) && idsOk(f, fam.ids)))
            c.fail(pathOf(f.node(*t)));
        return;
    }
    // one statement per line tax of the transaction, allowance or charge tax with VAT
    if (idsOk(f, fam.ids)) return;
    eachOf(f, k == 0 ? sel(kLine, kEV) : sel(kAllowances, kEV, k - 1), code, [&](const Cat& t) {
        c.fail(pathOf(f.node(t)));
        return true;
    });
}

// BR-x-05 … 07: the rate of a line (k 0), allowance (1) or charge (2).
void checkRate(Check& c, const VatFamily& fam, int k) {
    const VatFacts& f = facts(c.doc);
    const Rate want = !f.ubl && fam.ciiRate != Rate::AsProse ? fam.ciiRate : fam.rate;
    const Sel s = k == 0 ? sel(kLine, kNV) : sel(kAllowances, kNV, k - 1);
    eachOf(f, s, fam.code, [&](const Cat& t) {
        const dom::Node percent = f.percent(t);
        if (!rateOk(want, percent))
            c.failNumbers(pathOf(percent ? percent : f.node(t)), "", percent ? textOf(percent) : "");
        return true;
    });
}

// The breakdowns of the category the rules BR-x-08 … 10 speak of.
Sel breakdowns(const VatFacts& f, const VatFamily& fam) {
    return sel(kBreakdown, f.ubl || fam.ciiBreakdownVat ? kNV : kNA);
}

// UBL BR-x-08: the taxable amount against lines + charges - allowances.
void ublTaxable(Check& c, const VatFamily& fam, const Cat& b) {
    const VatFacts& f = facts(c.doc);
    const dom::Node sub = f.node(b).parent();
    const dom::Node baseE = kid(sub, "TaxableAmount");
    const auto base = decOf(baseE);
    auto want = [](const VatFacts::Sums& s, int k) { return s.lines[k] + s.charges - s.allowances; };
    bool ok = false;
    Decimal shown;
    if (fam.ublSum == UblSum::Exact) {
        const VatFacts::Sums& s = sumsOf(f, fam.code, "");
        for (int k : {0, 1}) ok |= f.lineCount[k] > 0 && base && *base == want(s, k);
        shown = want(s, f.lineCount[1] > 0 ? 1 : 0);
    } else {
        // every $rate in xs:decimal(cbc:Percent): absent, nothing to check
        if (!f.percent(b)) return;
        const auto rate = decOf(f.percent(b));
        if (!rate) return;
        const VatFacts::Sums& s = sumsOf(f, fam.code, rate->str());
        // ../xs:decimal(cbc:TaxableAmount - 1): a double, cast exactly
        const auto baseD = doubleOf(baseE);
        for (int k : {0, 1}) {
            // S: a line of the category and rate, or an allowance or charge of them at any level
            const bool there =
                fam.ublSum == UblSum::ByRate ? f.lineCount[k] > 0 : s.line[k] || s.allowanceCharge;
            const Decimal w = want(s, k);
            if (there && baseD && compareExact(*baseD - 1, w) < 0 && compareExact(*baseD + 1, w) > 0)
                ok = true;
        }
        shown = want(s, f.lineCount[1] > 0 ? 1 : 0);
    }
    if (!ok) c.failNumbers(pathOf(baseE ? baseE : f.node(b)), shown.str(2), baseE ? textOf(baseE) : "");
}

// CII BR-x-08: the basis amount against lines + charges - allowances, each
// rounded to two places.
void ciiTaxable(Check& c, const VatFamily& fam, const Cat& b) {
    const VatFacts& f = facts(c.doc);
    if (fam.ciiSum == CiiSum::Never) return;
    const NodeList bases = kids(f.node(b), "BasisAmount");
    std::string rate;
    if (fam.ciiSum == CiiSum::ByRateEqual) {
        // every $rate in ../ram:RateApplicablePercent/xs:decimal(.)
        if (!f.percent(b)) return;
        const auto r = decOf(f.percent(b));
        if (!r) return;
        rate = r->str();
    }
    const VatFacts::Sums& s = sumsOf(f, fam.code, rate);
    const Decimal want = r2(s.lines[0]) + r2(s.charges) - r2(s.allowances);
    const double w = toDouble(want);
    bool ok = false;
    if (fam.ciiSum == CiiSum::Tolerance) {
        // ../ram:BasisAmount - 1 < … : one amount, in doubles
        const auto base = bases.size() == 1 ? doubleOf(bases.front()) : std::nullopt;
        ok = base && *base - 1 < w && *base + 1 > w;
    } else {
        // ram:BasisAmount = …: any of them, as doubles
        for (const dom::Node& n : bases) ok |= doubleOf(n) == w;
    }
    if (!ok)
        c.failNumbers(pathOf(bases.empty() ? f.node(b) : bases.front()), want.str(2),
                      bases.empty() ? "" : textOf(bases.front()));
}

void checkTaxable(Check& c, const VatFamily& fam) {
    const VatFacts& f = facts(c.doc);
    eachOf(f, breakdowns(f, fam), fam.code, [&](const Cat& b) {
        if (f.ubl)
            ublTaxable(c, fam, b);
        else
            ciiTaxable(c, fam, b);
        return true;
    });
}

// BR-x-09: the tax of a breakdown, computed or zero.
void checkTax(Check& c, const VatFamily& fam) {
    const VatFacts& f = facts(c.doc);
    eachOf(f, breakdowns(f, fam), fam.code, [&](const Cat& b) {
        if (f.ubl) {
            const dom::Node sub = f.node(b).parent();
            const dom::Node taxE = kid(sub, "TaxAmount");
            const auto tax = decOf(taxE);
            if (!fam.byRate) {
                if (!tax || !(*tax == Decimal()))
                    c.failNumbers(pathOf(taxE ? taxE : f.node(b)), "0", textOf(taxE));
                return true;
            }
            // round(abs(TaxableAmount) * (Percent div 100) * 10 * 10) div 100, in decimals
            const auto base = decOf(kid(sub, "TaxableAmount"));
            const auto rate = decOf(f.percent(b));
            const Decimal want = base && rate ? r2(base->abs() * rate->shifted(2)) : Decimal::invalid();
            const Decimal one = Decimal::fromInt(1);
            const bool ok = tax && (tax->abs() - one).less(want) && (tax->abs() + one).greater(want);
            if (!ok) c.failNumbers(pathOf(taxE ? taxE : f.node(b)), want.str(2), textOf(taxE));
            return true;
        }
        if (fam.ciiTax == CiiTax::Never) return true;
        const NodeList taxes = kids(f.node(b), "CalculatedAmount");
        const std::string found = taxes.empty() ? "" : textOf(taxes.front());
        const dom::Node at = taxes.empty() ? f.node(b) : taxes.front();
        if (fam.ciiTax == CiiTax::Zero) {
            // ram:CalculatedAmount = 0: any of them
            bool ok = false;
            for (const dom::Node& n : taxes) ok |= doubleOf(n) == 0.0;
            if (!ok) c.failNumbers(pathOf(at), "0", found);
            return true;
        }
        // abs(xs:decimal(CalculatedAmount)) ± 1 against round(abs(xs:decimal(BasisAmount)) *
        // RateApplicablePercent) div 100, the product and its rounding in doubles
        const NodeList bases = kids(f.node(b), "BasisAmount");
        const auto tax = taxes.size() == 1 ? decOf(taxes.front()) : std::nullopt;
        const auto base = bases.size() == 1 ? decOf(bases.front()) : std::nullopt;
        const auto rate = doubleOf(f.percent(b));
        bool ok = false;
        double want = NAN;
        if (tax && base && rate) {
            want = xround(toDouble(base->abs()) * *rate) / 100;
            const Decimal one = Decimal::fromInt(1);
            ok = toDouble(tax->abs() - one) < want && toDouble(tax->abs() + one) > want;
        }
        if (!ok) c.failNumbers(pathOf(at), std::isnan(want) ? "" : twoPlaces(want), found);
        return true;
    });
}

// BR-x-10: the exemption reason of a breakdown (its elements' presence).
void checkExemption(Check& c, const VatFamily& fam) {
    const VatFacts& f = facts(c.doc);
    eachOf(f, breakdowns(f, fam), fam.code, [&](const Cat& b) {
        const bool reason =
            f.ubl ? kid(f.node(b), "TaxExemptionReason") || kid(f.node(b), "TaxExemptionReasonCode")
                  : kid(f.node(b), "ExemptionReason") || kid(f.node(b), "ExemptionReasonCode");
        if (reason != fam.needExemption) c.fail(pathOf(f.node(b)));
        return true;
    });
}

void vatFamily(Table& t, const VatFamily& f) {
    const std::string cat = std::string("„") + f.name + "“ (" + f.code + ")";
    t.add(familyId(f, 1),
          "Eine Rechnung mit der Umsatzsteuerkategorie " + cat +
              " in einer Position, einem Nachlass oder Zuschlag muss " +
              (f.atLeastOne ? "mindestens eine" : "genau eine") + " {BG-23} mit dieser {BT-118} enthalten.",
          [f](Check& c) { checkBreakdownPresent(c, f); });
    const char* idsText =
        f.ids == Ids::SellerAny           ? "die {BT-31}, die {BT-32} oder die {BT-63} enthalten"
        : f.ids == Ids::SellerVat         ? "die {BT-31} oder die {BT-63} enthalten"
        : f.ids == Ids::SellerAnyBuyer    ? "die {BT-31}, die {BT-32} oder die {BT-63} sowie die "
                                            "{BT-48} oder die {BT-47} enthalten"
        : f.ids == Ids::SellerVatBuyerVat ? "die {BT-31} oder die {BT-63} sowie die {BT-48} enthalten"
                                          : "weder die {BT-31} noch die {BT-63} noch die {BT-48} enthalten";
    const struct {
        const char* where;
        const char* catId;
    } uses[] = {{"einer {BG-25}", "BT-151"}, {"einem {BG-20}", "BT-95"}, {"einem {BG-21}", "BT-102"}};
    for (int k = 0; k < 3; ++k)
        t.add(familyId(f, 2 + k),
              std::string("Eine Rechnung mit ") + uses[k].where + " der Umsatzsteuerkategorie " + cat +
                  " ({" + uses[k].catId + "}) muss " + idsText + ".",
              [f, k](Check& c) { checkIdentifiers(c, f, k); });
    const char* rateText = f.rate == Rate::Positive      ? "muss größer als null sein"
                           : f.rate == Rate::Zero        ? "muss null sein"
                           : f.rate == Rate::NonNegative ? "darf nicht negativ sein"
                                                         : "darf nicht angegeben sein";
    const struct {
        const char* catId;
        const char* rateId;
    } rates[] = {{"BT-151", "BT-152"}, {"BT-95", "BT-96"}, {"BT-102", "BT-103"}};
    for (int k = 0; k < 3; ++k)
        t.add(familyId(f, 5 + k),
              std::string("Bei der Umsatzsteuerkategorie ") + cat + " ({" + rates[k].catId + "}) " +
                  "gilt: der {" + rates[k].rateId + "} " + rateText + ".",
              [f, k](Check& c) { checkRate(c, f, k); });
    t.add(familyId(f, 8),
          "Der {BT-116|steuerpflichtige Betrag} der Umsatzsteuerkategorie " + cat +
              (f.byRate ? " muss je {BT-119} gleich der Summe der {BT-131|Nettobeträge der Positionen} "
                          "zuzüglich der {BT-99|Beträge der Zuschläge} abzüglich der "
                          "{BT-92} "
                          "dieser Kategorie und dieses Satzes sein."
                        : " muss gleich der Summe der {BT-131|Nettobeträge der Positionen} zuzüglich der "
                          "{BT-99|Beträge der Zuschläge} abzüglich der {BT-92|Beträge der Nachlässe} dieser "
                          "Kategorie sein."),
          [f](Check& c) { checkTaxable(c, f); });
    t.add(familyId(f, 9),
          "Der {BT-117} der Umsatzsteuerkategorie " + cat +
              (f.byRate
                   ? " muss gleich dem {BT-116|steuerpflichtigen Betrag} mal dem {BT-119} (durch 100) sein."
                   : " muss null sein."),
          [f](Check& c) { checkTax(c, f); });
    t.add(familyId(f, 10),
          "Eine {BG-23} der Umsatzsteuerkategorie " + cat +
              (f.needExemption ? " muss einen {BT-120} oder einen {BT-121} haben."
                               : " darf weder einen {BT-120} noch einen {BT-121} haben."),
          [f](Check& c) { checkExemption(c, f); });
}

// The breakdowns of code `code` with VAT: UBL the invoice's (nothing when
// there is none: the statement on the invoice then holds); CII each is a
// context of its own.
template <class F> void eachBreakdownWith(const Doc& d, std::string_view code, F&& fn) {
    const VatFacts& f = facts(d);
    if (f.ubl) {
        if (first(f, sel(kBreakdown, kNV), code)) fn(dom::Node());
        return;
    }
    eachOf(f, sel(kBreakdown, kEV), code, [&](const Cat& b) {
        fn(f.node(b));
        return true;
    });
}

void vatExtras(Table& t) {
    t.add("BR-IC-11",
          "Bei einer innergemeinschaftlichen Lieferung (K) muss das {BT-72|tatsächliche Lieferdatum} oder "
          "der {BG-14} angegeben sein.",
          [](Check& c) {
              eachBreakdownWith(c.doc, "K", [&](const dom::Node& b) {
                  if (c.doc.ubl) {
                      // string-length(cac:Delivery/cbc:ActualDeliveryDate) > 1 or (cac:InvoicePeriod/*)
                      NodeList dates;
                      for (const dom::Node& del : kids(c.doc.root, "Delivery"))
                          for (const dom::Node& n : kids(del, "ActualDeliveryDate")) dates.push_back(n);
                      if (dates.size() > 1 || (dates.size() == 1 && characters(textOf(dates.front())) > 1))
                          return;
                      for (const dom::Node& p : kids(c.doc.root, "InvoicePeriod"))
                          for (dom::Node k = p.firstChild(); k; k = k.nextSibling())
                              if (k.isElement()) return;
                  } else {
                      const MainParts m(c.doc);
                      if (at(m.delivery,
                             {"ActualDeliverySupplyChainEvent", "OccurrenceDateTime", "DateTimeString"}))
                          return;
                      const dom::Node period = kid(b.parent(), "BillingSpecifiedPeriod");
                      if (kid(period, "StartDateTime") || kid(period, "EndDateTime")) return;
                  }
                  c.fail(b ? pathOf(b) : "");
              });
          });
    t.add("BR-IC-12", "Bei einer innergemeinschaftlichen Lieferung (K) muss das {BT-80} angegeben sein.",
          [](Check& c) {
              eachBreakdownWith(c.doc, "K", [&](const dom::Node& b) {
                  if (c.doc.ubl) {
                      // string-length(cac:Delivery/cac:DeliveryLocation/cac:Address/cac:Country/cbc:IdentificationCode)
                      // > 1
                      NodeList codes;
                      for (const dom::Node& del : kids(c.doc.root, "Delivery"))
                          for (const dom::Node& loc : kids(del, "DeliveryLocation"))
                              for (const dom::Node& a : kids(loc, "Address"))
                                  for (const dom::Node& co : kids(a, "Country"))
                                      for (const dom::Node& n : kids(co, "IdentificationCode"))
                                          codes.push_back(n);
                      if (codes.size() > 1 || (codes.size() == 1 && characters(textOf(codes.front())) > 1))
                          return;
                  } else if (at(MainParts(c.doc).delivery,
                                {"ShipToTradeParty", "PostalTradeAddress", "CountryID"})) {
                      return;
                  }
                  c.fail(b ? pathOf(b) : "");
              });
          });
    const struct {
        const char* rule;
        const char* text;
        unsigned ublPlaces; // the other categories each statement forbids
        int ublCharge;
        unsigned ciiPlaces;
    } others[] = {
        {"BR-O-11",
         "Eine Rechnung mit der Umsatzsteuerkategorie „Nicht steuerbar“ (O) darf keine weitere {BG-23} "
         "enthalten.",
         kBreakdown, -1, kApplicable},
        // CII: like BR-O-11, any ram:ApplicableTradeTax with another code
        {"BR-O-12",
         "Eine Rechnung mit der Umsatzsteuerkategorie „Nicht steuerbar“ (O) darf keine Position mit anderer "
         "{BT-151} enthalten.",
         kLines, -1, kApplicable},
        // CII: like BR-O-14, any ram:CategoryTradeTax with another code
        {"BR-O-13",
         "Eine Rechnung mit der Umsatzsteuerkategorie „Nicht steuerbar“ (O) darf keinen Nachlass mit anderer "
         "{BT-95} enthalten.",
         kAllowances, 0, kCategoryTradeTax},
        {"BR-O-14",
         "Eine Rechnung mit der Umsatzsteuerkategorie „Nicht steuerbar“ (O) darf keinen Zuschlag mit anderer "
         "{BT-102} enthalten.",
         kAllowances, 1, kCategoryTradeTax},
    };
    for (const auto& o : others) {
        const unsigned ublPlaces = o.ublPlaces, ciiPlaces = o.ciiPlaces;
        const int ublCharge = o.ublCharge;
        t.add(o.rule, o.text, [ublPlaces, ublCharge, ciiPlaces](Check& c) {
            const VatFacts& f = facts(c.doc);
            // UBL: the others with VAT; CII: any of them (no TypeCode asked)
            const Sel s = f.ubl ? Sel{ublPlaces, ublCharge, false, true} : Sel{ciiPlaces, -1, true, false};
            eachBreakdownWith(c.doc, "O", [&](const dom::Node& b) {
                if (const Cat* other = firstOther(f, s, "O"))
                    c.fail(pathOf(f.ubl ? f.node(*other) : b), "", f.code(*other));
            });
        });
    }
    // any code B (as written): UBL //cac:TaxCategory/cbc:ID, //cac:ClassifiedTaxCategory/cbc:ID; CII
    // //ram:CategoryCode
    auto anyCode = [](const Doc& d, std::string_view code) {
        const VatFacts& f = facts(d);
        if (f.ubl) return first(f, sel(kTaxCategories | kLines, kEA), code) != nullptr;
        for (const dom::Node& n : d.elements("CategoryCode"))
            if (textOf(n) == code) return true;
        return false;
    };
    t.add("BR-B-01", "Eine Rechnung mit geteilter Zahlung (B) muss eine italienische Inlandsrechnung sein.",
          [anyCode](Check& c) {
              if (!anyCode(c.doc, "B")) return;
              // not(//cbc:IdentificationCode != 'IT'), CII not(//ram:CountryID != 'IT'): every country code
              // anywhere
              for (const dom::Node& n : c.doc.elements(c.doc.ubl ? "IdentificationCode" : "CountryID"))
                  if (textOf(n) != "IT") {
                      c.fail(pathOf(n), "IT", textOf(n));
                      return;
                  }
          });
    t.add("BR-B-02",
          "Eine Rechnung mit geteilter Zahlung (B) darf keine Umsatzsteuerkategorie „Normalsatz“ (S) "
          "enthalten.",
          [anyCode](Check& c) {
              if (!c.doc.ubl) {
                  if (anyCode(c.doc, "B") && anyCode(c.doc, "S")) c.fail("");
                  return;
              }
              // the invoice's breakdown, its allowances and charges, and any line's category, as written
              const VatFacts& f = facts(c.doc);
              const Sel s = sel(kBreakdown | kDocAllowance | kLines, kEA);
              if (first(f, s, "B") && first(f, s, "S")) c.fail("");
          });
}

} // namespace

void vatRules(Table& t) {
    const size_t first = t.rows.size();
    for (const VatFamily& f : kVatFamilies) vatFamily(t, f);
    vatExtras(t);
    for (size_t i = first; i < t.rows.size(); ++i) t.rows[i].late = true;
}

void prepareVatFacts(const Doc& d) {
    facts(d);
}

} // namespace validate::detail
