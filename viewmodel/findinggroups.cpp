#include "viewmodel/findinggroups.h"

#include "format/german.h"
#include "viewmodel/textfilter.h"

#include <algorithm>

std::vector<FindingGroup> groupFindings(const std::vector<validate::Finding>& findings,
                                        const std::vector<size_t>& shown, size_t groupFrom) {
    std::vector<FindingGroup> groups;
    auto same = [&](size_t a, size_t b) {
        const validate::Finding& x = findings[shown[a]];
        const validate::Finding& y = findings[shown[b]];
        return (x.about == y.about || x.rule() == y.rule()) && x.severity == y.severity;
    };
    for (size_t i = 0; i < shown.size();) {
        size_t end = i + 1;
        while (end < shown.size() && same(i, end)) ++end;
        if (end - i >= std::max<size_t>(groupFrom, 2)) {
            groups.push_back({i, end - i});
        } else {
            for (size_t k = i; k < end; ++k) groups.push_back({k, 1});
        }
        i = end;
    }
    return groups;
}

std::string furtherPlaces(size_t n) {
    return de::formatFixed(double(n), 0, true) + (n == 1 ? " weitere Stelle" : " weitere Stellen");
}

std::vector<size_t> filterFindings(const std::vector<validate::Finding>& findings, const std::string& term) {
    const std::string folded = foldCase(term);
    std::vector<size_t> out;
    // rule, text and terms are shared by the findings of one rule: looked at once for them
    const validate::RuleText* about = nullptr;
    bool aboutHit = false;
    for (size_t i = 0; i < findings.size(); ++i) {
        const validate::Finding& f = findings[i];
        if (i == 0 || f.about.get() != about) {
            about = f.about.get();
            aboutHit = containsFolded(f.rule(), folded) || containsFolded(f.text(), folded);
            for (size_t k = 0; !aboutHit && k < f.terms().size(); ++k)
                aboutHit = containsFolded(f.terms()[k], folded);
        }
        bool hit = aboutHit || containsFolded(f.path, folded) || containsFolded(f.expected, folded) ||
                   containsFolded(f.found, folded);
        // a number as the table shows it too ("321,40" of 321.40)
        if (!hit && f.numeric) hit = containsFolded(validate::valueText(f), folded);
        if (hit) out.push_back(i);
    }
    return out;
}

FindingRows findingRows(const std::vector<validate::Finding>& findings, const std::string& term) {
    FindingRows rows;
    if (term.empty()) {
        rows.shown.resize(findings.size());
        for (size_t i = 0; i < findings.size(); ++i) rows.shown[i] = i;
    } else {
        rows.shown = filterFindings(findings, term);
    }
    rows.groups = groupFindings(findings, rows.shown);
    return rows;
}
