// The findings of a check as the "Prüfung" table lists them: a rule that
// repeats over many places becomes one group, its first finding with the
// number of further places, the others under it on demand.
#pragma once

#include "validate/validate.h"

#include <cstddef>
#include <string>
#include <vector>

struct FindingGroup {
    size_t first = 0; // position of its first finding in the list grouped
    size_t count = 1; // findings in the group, the first included
};

// A run of this many findings of one rule and kind, or more, is grouped.
inline constexpr size_t kGroupFrom = 3;

// The findings `shown` (indices into `findings`, in order) grouped: a run of
// consecutive ones of the same rule and kind becomes one group when it holds
// at least `groupFrom`; every other finding is a group of its own.
std::vector<FindingGroup> groupFindings(const std::vector<validate::Finding>& findings,
                                        const std::vector<size_t>& shown, size_t groupFrom = kGroupFrom);

// "99.998 weitere Stellen", "1 weitere Stelle".
std::string furtherPlaces(size_t n);

// The rows of a findings table: the findings shown and their groups.
struct FindingRows {
    std::vector<size_t> shown;
    std::vector<FindingGroup> groups;
};
// The rows of the findings that show `term` (all for an empty term).
FindingRows findingRows(const std::vector<validate::Finding>& findings, const std::string& term);

// The indices of the findings that show `term` (any letter case) in their
// rule, text, terms, value or place, in order; an empty term keeps all.
std::vector<size_t> filterFindings(const std::vector<validate::Finding>& findings, const std::string& term);
