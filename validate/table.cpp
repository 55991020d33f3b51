// What the families share to write their rows.
#include "validate/table.h"

namespace validate::detail {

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
