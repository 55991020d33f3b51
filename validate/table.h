// The rule table of EN 16931: its rows, one a rule, come from the families
// below, in the order of the rule list. Each row has an id, a German text
// naming its terms and a check; rules whose statements differ between the
// two syntaxes have a row for each.
#pragma once

#include "validate/reading.h"

#include <functional>
#include <string>
#include <vector>

namespace validate::detail {

using Sev = Finding::Severity;

struct Table {
    std::vector<Rule> rows;
    void add(std::string id, std::string text, std::function<void(Check&)> run, Only only = Only::Any,
             Sev sev = Sev::Fatal) {
        rows.push_back(Rule{std::move(id), sev, only, std::move(text), std::move(run)});
    }
};

// One of two terms must be there in each occurrence of a group.
std::function<void(Check&)> eitherOf(std::string group, std::string a, std::string b);

// The sums compare with the computed value rounded to two places.
Decimal r2(const Decimal& d);

// The families, in the order of the table.
void coreRules(Table& t);        // BR-01 … BR-65
void consistencyRules(Table& t); // BR-CO
void decimalRules(Table& t);     // BR-DEC
void vatRules(Table& t);         // BR-S … BR-AG, by VAT category
void codeListRules(Table& t);    // BR-CL
void syntaxRules(Table& t);      // UBL-SR/DT/CR, CII-SR/DT
void unusedRules(Table& t);      // the warnings UBL-CR, CII-SR, CII-DT on what EN 16931 does not use

} // namespace validate::detail
