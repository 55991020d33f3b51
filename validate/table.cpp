// The table assembled from its families, in the order of the rule list,
// and what the families share to write their rows.
#include "validate/table.h"

namespace validate::detail {

namespace {

std::vector<Rule> build() {
    Table t;
    coreRules(t);
    consistencyRules(t);
    decimalRules(t);
    vatRules(t);
    codeListRules(t);
    syntaxRules(t);
    unusedRules(t);
    xrechnungRules(t.rows);
    peppolBisRules(t.rows);
    return std::move(t.rows);
}

} // namespace

const std::vector<Rule>& rules() {
    static const std::vector<Rule> table = build();
    return table;
}

std::function<void(Check&)> eitherOf(std::string group, std::string a, std::string b) {
    return [group, a, b](Check& c) {
        for (const Entry* g : c.doc.all(group))
            if (!has(g, a) && !has(g, b)) c.fail(pathOf(g));
    };
}

Decimal r2(const Decimal& d) {
    return d.rounded(2);
}

} // namespace validate::detail
