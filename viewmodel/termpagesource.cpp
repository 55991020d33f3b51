#include "viewmodel/termpagesource.h"

#include <algorithm>

namespace {

std::string indent(int depth) {
    return std::string(size_t(std::max(0, depth - 1)) * 3, ' ');
}

} // namespace

TermPageSource::TermPageSource(const std::vector<terms::PageRow>& rows) {
    records_.reserve(rows.size() * 11 / 10);
    for (const terms::PageRow& r : rows) {
        switch (r.kind) {
        case terms::PageRow::Section:
            // an empty band before every section, as in the invoice's printout
            if (!records_.empty()) records_.push_back({});
            records_.push_back({r.caption, "", ""});
            break;
        case terms::PageRow::Group:
            records_.push_back({indent(r.depth) + r.caption, "", ""});
            break;
        case terms::PageRow::Term:
        case terms::PageRow::Info:
            records_.push_back({"", indent(r.depth) + r.caption, r.value});
            break;
        case terms::PageRow::Extra:
            records_.push_back({"", "", r.continuation ? r.value : r.value + "   (" + r.id + ")"});
            break;
        }
    }
}

report::Value TermPageSource::value(int rec, std::string_view field) const {
    report::Value v;
    if (rec < 0 || rec >= count()) {
        v.blank = true;
        return v;
    }
    const Record& r = records_[size_t(rec)];
    if (field == "UEB")
        v.text = r.UEB;
    else if (field == "BEZ")
        v.text = r.BEZ;
    else if (field == "WERTM")
        v.text = r.WERTM;
    v.blank = v.text.empty();
    return v;
}

report::Layout allTermsLayout(report::Layout base) {
    using report::Band;
    using report::Component;
    base.bands.erase(std::remove_if(base.bands.begin(), base.bands.end(),
                                    [](const Band& b) { return b.kind == Band::Kind::Summary; }),
                     base.bands.end());
    for (Band& b : base.bands) {
        if (b.kind != Band::Kind::Title) continue;
        for (Component& c : b.components)
            if (c.kind == Component::Kind::Label) c.text = "E-Rechnung Alle Angaben";
    }
    return base;
}
