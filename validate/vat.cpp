// The VAT categories: one family of rules, parameterised (BR-S, BR-Z,
// BR-E, BR-AE, BR-IC, BR-G, BR-O, BR-AF, BR-AG), and the rules beside it
// (BR-IC-11, BR-IC-12, BR-O-11 … BR-O-14, BR-B-01, BR-B-02).
#include "validate/table.h"

namespace validate::detail {

namespace {

// The VAT rate of a line (BT-152).
std::optional<Decimal> lineRate(const Entry* line) {
    return num(get(get(line, "BG-30"), "BT-152"));
}

struct VatFamily {
    const char* rule; // "S" → BR-S-01 …
    const char* code; // UNTDID 5305
    const char* name; // German
    enum Rate { Positive, Zero, NonNegative, Absent } rate;
    bool byRate;        // a breakdown per rate whose tax is computed (else the tax is 0)
    bool needExemption; // a breakdown needs an exemption reason (else it must have none)
    enum Ids { SellerAny, SellerVat, SellerAnyBuyer, SellerVatBuyerVat, NoVatIds } ids;
    bool atLeastOne; // the breakdown holds the category at least once (else exactly once)
};

const VatFamily kVatFamilies[] = {
    {"S", "S", "Normalsatz", VatFamily::Positive, true, false, VatFamily::SellerAny, true},
    {"Z", "Z", "Nullsatz", VatFamily::Zero, false, false, VatFamily::SellerAny, false},
    {"E", "E", "Steuerbefreit", VatFamily::Zero, false, true, VatFamily::SellerAny, false},
    {"AE", "AE", "Umkehrung der Steuerschuldnerschaft", VatFamily::Zero, false, true,
     VatFamily::SellerAnyBuyer, false},
    {"IC", "K", "Innergemeinschaftliche Lieferung", VatFamily::Zero, false, true,
     VatFamily::SellerVatBuyerVat, false},
    {"G", "G", "Ausfuhr außerhalb der EU", VatFamily::Zero, false, true, VatFamily::SellerVat, false},
    {"O", "O", "Nicht steuerbar", VatFamily::Absent, false, true, VatFamily::NoVatIds, false},
    {"AF", "L", "IGIC (Kanarische Inseln)", VatFamily::NonNegative, true, false, VatFamily::SellerAny, false},
    {"AG", "M", "IPSI (Ceuta und Melilla)", VatFamily::NonNegative, true, false, VatFamily::SellerAny, false},
};

bool idsOk(const Doc& d, VatFamily::Ids ids) {
    const bool sellerVat = has(d.seller, "BT-31"), sellerTax = has(d.seller, "BT-32"),
               rep = has(d.taxRep, "BT-63");
    const bool buyerVat = has(d.buyer, "BT-48"), buyerReg = has(d.buyer, "BT-47");
    switch (ids) {
    case VatFamily::SellerAny:
        return sellerVat || sellerTax || rep;
    case VatFamily::SellerVat:
        return sellerVat || rep;
    case VatFamily::SellerAnyBuyer:
        return (sellerVat || sellerTax || rep) && (buyerVat || buyerReg);
    case VatFamily::SellerVatBuyerVat:
        return (sellerVat || rep) && buyerVat;
    case VatFamily::NoVatIds:
        return !sellerVat && !rep && !buyerVat;
    }
    return true;
}

std::string familyId(const VatFamily& f, int n) {
    std::string s = std::string("BR-") + f.rule + "-";
    if (n < 10) s += '0';
    return s + std::to_string(n);
}

bool rateOk(VatFamily::Rate want, const Entry* rateE) {
    if (want == VatFamily::Absent) return rateE == nullptr;
    auto r = num(rateE);
    if (!r || !r->ok()) return false;
    switch (want) {
    case VatFamily::Positive:
        return r->sign() > 0;
    case VatFamily::Zero:
        return r->sign() == 0;
    case VatFamily::NonNegative:
        return r->sign() >= 0;
    case VatFamily::Absent:
        break;
    }
    return true;
}

// The sums of each category, over all rates and per valid rate, in one pass
// over lines, charges and allowances for all the families.
const CategorySums& categorySums(const Doc& d, const std::string& category, const std::string& rate) {
    std::call_once(d.vatSummed, [&d] {
        auto add = [&](std::string_view cat, const std::optional<Decimal>& r, Decimal CategorySums::*into,
                       const Entry* amount) {
            const Decimal v = num(amount) ? *num(amount) : Decimal();
            auto& byRate = d.vatSums[std::string(cat)];
            for (const std::string& k : {std::string(), r && r->ok() ? r->str() : std::string("?")}) {
                if (k == "?") continue; // a rate that equals none
                CategorySums& s = byRate[k];
                s.*into = s.*into + v;
                s.any = true;
            }
        };
        for (const Entry* l : d.lines)
            add(lineCategory(l), lineRate(l), &CategorySums::lines, get(l, "BT-131"));
        for (const Entry* a : d.charges)
            add(val(get(a, "BT-102")), num(get(a, "BT-103")), &CategorySums::charges, get(a, "BT-99"));
        for (const Entry* a : d.allowances)
            add(val(get(a, "BT-95")), num(get(a, "BT-96")), &CategorySums::allowances, get(a, "BT-92"));
    });
    static const CategorySums none;
    const auto c = d.vatSums.find(category);
    if (c == d.vatSums.end()) return none;
    const auto r = c->second.find(rate);
    return r == c->second.end() ? none : r->second;
}

void vatFamily(Table& t, const VatFamily& f) {
    const std::string code = f.code;
    const std::string cat = std::string("„") + f.name + "“ (" + f.code + ")";
    auto is = [code](const Entry* e) { return e && val(e) == code; };
    t.add(familyId(f, 1),
          "Eine Rechnung mit der Umsatzsteuerkategorie " + cat +
              " in einer Position, einem Nachlass oder Zuschlag muss " +
              (f.atLeastOne ? "mindestens eine" : "genau eine") + " {BG-23} mit dieser {BT-118} enthalten.",
          [f, code, is](Check& c) {
              bool used = false;
              for (const char* id : {"BT-95", "BT-102", "BT-151"})
                  for (const Entry* e : c.doc.all(id)) used |= is(e);
              int inBreakdown = 0;
              for (const Entry* g : c.doc.vat) inBreakdown += is(get(g, "BT-118"));
              if (c.doc.ubl && !f.atLeastOne) used |= inBreakdown > 0;
              if (!used) {
                  if (!c.doc.ubl && !f.atLeastOne && inBreakdown > 0) c.fail("");
                  return;
              }
              if (f.atLeastOne ? inBreakdown < 1 : inBreakdown != 1)
                  c.fail("", "", std::to_string(inBreakdown));
          });
    const char* idsText =
        f.ids == VatFamily::SellerAny        ? "die {BT-31}, die {BT-32} oder die {BT-63} enthalten"
        : f.ids == VatFamily::SellerVat      ? "die {BT-31} oder die {BT-63} enthalten"
        : f.ids == VatFamily::SellerAnyBuyer ? "die {BT-31}, die {BT-32} oder die {BT-63} sowie die "
                                               "{BT-48} oder die {BT-47} enthalten"
        : f.ids == VatFamily::SellerVatBuyerVat
            ? "die {BT-31} oder die {BT-63} sowie die {BT-48} enthalten"
            : "weder die {BT-31} noch die {BT-63} noch die {BT-48} enthalten";
    const struct {
        int n;
        const char* where;
        const char* catId;
    } uses[] = {
        {2, "einer {BG-25}", "BT-151"}, {3, "einem {BG-20}", "BT-95"}, {4, "einem {BG-21}", "BT-102"}};
    for (const auto& u : uses) {
        const std::string catId = u.catId;
        t.add(familyId(f, u.n),
              std::string("Eine Rechnung mit ") + u.where + " der Umsatzsteuerkategorie " + cat + " ({" +
                  u.catId + "}) muss " + idsText + ".",
              [f, catId, is](Check& c) {
                  for (const Entry* e : c.doc.all(catId))
                      if (is(e) && !idsOk(c.doc, f.ids)) {
                          c.fail(e->path());
                          return;
                      }
              });
    }
    const char* rateText = f.rate == VatFamily::Positive      ? "muss größer als null sein"
                           : f.rate == VatFamily::Zero        ? "muss null sein"
                           : f.rate == VatFamily::NonNegative ? "darf nicht negativ sein"
                                                              : "darf nicht angegeben sein";
    const struct {
        int n;
        const char* group;
        const char* catId;
        const char* rateId;
    } rates[] = {
        {5, "BG-30", "BT-151", "BT-152"}, {6, "BG-20", "BT-95", "BT-96"}, {7, "BG-21", "BT-102", "BT-103"}};
    for (const auto& r : rates) {
        const std::string group = r.group, catId = r.catId, rateId = r.rateId;
        t.add(familyId(f, r.n),
              std::string("Bei der Umsatzsteuerkategorie ") + cat + " ({" + r.catId + "}) " + "gilt: der {" +
                  r.rateId + "} " + rateText + ".",
              [f, group, catId, rateId, is](Check& c) {
                  for (const Entry* g : c.doc.all(group)) {
                      if (!is(get(g, catId))) continue;
                      const Entry* rate = get(g, rateId);
                      if (!rateOk(f.rate, rate))
                          c.failNumbers(pathOf(rate ? rate : g), "", rate ? rate->value : "");
                  }
              });
    }
    t.add(familyId(f, 8),
          "Der {BT-116|steuerpflichtige Betrag} der Umsatzsteuerkategorie " + cat +
              (f.byRate ? " muss je {BT-119} gleich der Summe der {BT-131|Nettobeträge der Positionen} "
                          "zuzüglich der {BT-99|Beträge der Zuschläge} abzüglich der "
                          "{BT-92} "
                          "dieser Kategorie und dieses Satzes sein."
                        : " muss gleich der Summe der {BT-131|Nettobeträge der Positionen} zuzüglich der "
                          "{BT-99|Beträge der Zuschläge} abzüglich der {BT-92|Beträge der Nachlässe} dieser "
                          "Kategorie sein."),
          [f, code, is](Check& c) {
              for (const Entry* g : c.doc.vat) {
                  if (!is(get(g, "BT-118"))) continue;
                  std::optional<Decimal> rate = f.byRate ? num(get(g, "BT-119")) : std::nullopt;
                  if (f.byRate && !rate) continue; // no rate: nothing to group by
                  const CategorySums& sums = categorySums(c.doc, code, f.byRate ? rate->str() : "");
                  const Decimal &lines = sums.lines, &charges = sums.charges, &allowances = sums.allowances;
                  const bool any = sums.any;
                  const Entry* baseE = get(g, "BT-116");
                  auto base = num(baseE);
                  bool ok;
                  Decimal want;
                  if (c.doc.ubl) {
                      want = lines + charges - allowances;
                      if (f.byRate) {
                          const Decimal one = Decimal::fromInt(1);
                          ok = any && base && (*base - one).less(want) && (*base + one).greater(want);
                      } else {
                          ok = !c.doc.lines.empty() && base && *base == want;
                      }
                  } else {
                      want = r2(lines) + r2(charges) - r2(allowances);
                      if (f.byRate || code == "O") {
                          ok = base && *base == want;
                      } else {
                          const Decimal one = Decimal::fromInt(1);
                          ok = base && (*base - one).less(want) && (*base + one).greater(want);
                      }
                  }
                  if (!ok) c.failNumbers(baseE ? baseE->path() : pathOf(g), want.str(2), written(baseE));
              }
          });
    t.add(familyId(f, 9),
          "Der {BT-117} der Umsatzsteuerkategorie " + cat +
              (f.byRate
                   ? " muss gleich dem {BT-116|steuerpflichtigen Betrag} mal dem {BT-119} (durch 100) sein."
                   : " muss null sein."),
          [f, is](Check& c) {
              for (const Entry* g : c.doc.vat) {
                  if (!is(get(g, "BT-118"))) continue;
                  const Entry* taxE = get(g, "BT-117");
                  auto tax = num(taxE);
                  if (!f.byRate) {
                      if (!tax || !(*tax == Decimal()))
                          c.failNumbers(taxE ? taxE->path() : pathOf(g), "0", written(taxE));
                      continue;
                  }
                  auto base = num(get(g, "BT-116"));
                  auto rate = num(get(g, "BT-119"));
                  Decimal want = base && rate ? r2(base->abs() * rate->shifted(2)) : Decimal::invalid();
                  const Decimal one = Decimal::fromInt(1);
                  const bool ok = tax && (tax->abs() - one).less(want) && (tax->abs() + one).greater(want);
                  if (!ok) c.failNumbers(taxE ? taxE->path() : pathOf(g), want.str(2), written(taxE));
              }
          });
    t.add(familyId(f, 10),
          "Eine {BG-23} der Umsatzsteuerkategorie " + cat +
              (f.needExemption ? " muss einen {BT-120} oder einen {BT-121} haben."
                               : " darf weder einen {BT-120} noch einen {BT-121} haben."),
          [f, is](Check& c) {
              for (const Entry* g : c.doc.vat) {
                  if (!is(get(g, "BT-118"))) continue;
                  const bool reason = has(g, "BT-120") || has(g, "BT-121");
                  if (reason != f.needExemption) c.fail(pathOf(g));
              }
          });
}

void vatExtras(Table& t) {
    auto breakdownHas = [](const Doc& d, std::string_view code) {
        for (const Entry* g : d.vat)
            if (val(get(g, "BT-118")) == code) return true;
        return false;
    };
    t.add("BR-IC-11",
          "Bei einer innergemeinschaftlichen Lieferung (K) muss das {BT-72|tatsächliche Lieferdatum} oder "
          "der {BG-14} angegeben sein.",
          [breakdownHas](Check& c) {
              if (!breakdownHas(c.doc, "K")) return;
              const Entry* date = get(c.doc.delivery, "BT-72");
              if (date && val(date).size() > 1) return;
              if (c.doc.ubl) {
                  for (const dom::Node& p : kids(c.doc.root, "InvoicePeriod"))
                      for (dom::Node k = p.firstChild(); k; k = k.nextSibling())
                          if (k.isElement()) return;
              } else {
                  const Entry* period = get(c.doc.delivery, "BG-14");
                  if (has(period, "BT-73") || has(period, "BT-74")) return;
              }
              c.fail("");
          });
    t.add("BR-IC-12", "Bei einer innergemeinschaftlichen Lieferung (K) muss das {BT-80} angegeben sein.",
          [breakdownHas](Check& c) {
              if (!breakdownHas(c.doc, "K")) return;
              for (const Entry* e : c.doc.all("BT-80"))
                  if (val(e).size() > 1) return;
              c.fail("");
          });
    t.add("BR-O-11",
          "Eine Rechnung mit der Umsatzsteuerkategorie „Nicht steuerbar“ (O) darf keine weitere {BG-23} "
          "enthalten.",
          [breakdownHas](Check& c) {
              if (!breakdownHas(c.doc, "O")) return;
              for (const Entry* g : c.doc.vat)
                  if (val(get(g, "BT-118")) != "O") c.fail(pathOf(g));
          });
    const struct {
        const char* rule;
        const char* text;
        const char* catId;
    } others[] = {
        {"BR-O-12",
         "Eine Rechnung mit der Umsatzsteuerkategorie „Nicht steuerbar“ (O) darf keine Position mit anderer "
         "{BT-151} enthalten.",
         "BT-151"},
        {"BR-O-13",
         "Eine Rechnung mit der Umsatzsteuerkategorie „Nicht steuerbar“ (O) darf keinen Nachlass mit anderer "
         "{BT-95} enthalten.",
         "BT-95"},
        {"BR-O-14",
         "Eine Rechnung mit der Umsatzsteuerkategorie „Nicht steuerbar“ (O) darf keinen Zuschlag mit anderer "
         "{BT-102} enthalten.",
         "BT-102"},
    };
    for (const auto& o : others) {
        const std::string catId = o.catId;
        t.add(o.rule, o.text, [breakdownHas, catId](Check& c) {
            if (!breakdownHas(c.doc, "O")) return;
            for (const Entry* e : c.doc.all(catId))
                if (val(e) != "O") c.fail(e->path(), "", e->value);
        });
    }
    t.add("BR-B-01", "Eine Rechnung mit geteilter Zahlung (B) muss eine italienische Inlandsrechnung sein.",
          [](Check& c) {
              bool b = false;
              for (const char* id : {"BT-95", "BT-102", "BT-118", "BT-151"})
                  for (const Entry* e : c.doc.all(id)) b |= val(e) == "B";
              if (!b) return;
              for (const char* id : {"BT-40", "BT-55", "BT-69", "BT-80", "BT-159"})
                  for (const Entry* e : c.doc.all(id))
                      if (val(e) != "IT") {
                          c.fail(e->path(), "IT", e->value);
                          return;
                      }
          });
    t.add("BR-B-02",
          "Eine Rechnung mit geteilter Zahlung (B) darf keine Umsatzsteuerkategorie „Normalsatz“ (S) "
          "enthalten.",
          [](Check& c) {
              bool b = false, s = false;
              for (const char* id : {"BT-95", "BT-102", "BT-118", "BT-151"})
                  for (const Entry* e : c.doc.all(id)) {
                      b |= val(e) == "B";
                      s |= val(e) == "S";
                  }
              if (b && s) c.fail("");
          });
}

} // namespace

void vatRules(Table& t) {
    for (const VatFamily& f : kVatFamilies) vatFamily(t, f);
    vatExtras(t);
}

} // namespace validate::detail
