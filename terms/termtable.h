// The business terms (BT) and groups (BG) of the European e-invoice model
// with their German names and where each sits in a UBL and a CII invoice.
#pragma once

#include "syntax/syntax.h"

#include <string>
#include <string_view>
#include <vector>

namespace terms {

enum class Kind { Group, Text, Date, Amount, Quantity, Percent, Code, Identifier, Binary };

// Code lists a code term takes its readable names from.
enum class CodeList {
    None,
    DocumentType, // UNTDID 1001
    Currency,     // ISO 4217
    Country,      // ISO 3166-1
    VatCategory,  // UNTDID 5305
    PaymentMeans, // UNTDID 4461
    AllowanceReason,
    ChargeReason,
    Unit,   // UN/ECE Recommendation 20/21
    Scheme, // identifier schemes (ISO 6523 ICD, EAS, tax schemes)
    NoteSubject,
    VatPointDate,
    VatExemption,
    ItemClassification,
};

// What an attribute (or neighbour element) term is to the term it belongs to.
enum class Role { None, Scheme, SchemeVersion, Unit, Mime, FileName };

// Paths: steps joined by "/", each step "prefix:LocalName" optionally with
// predicates ("[step='v']", "[step='v','w']" (any of), "[step!='v']", "[@attr='v']", "[@attr=$BT-6]",
// "[step]", "[!step]"), ".." for the parent, "@name" for an attribute as the
// last step; alternatives joined by "|"; a leading "/" starts at the root.
// A group's path is relative to its parent group's element ("." when the
// group has no element of its own and lives in its parent's); a term's path is
// relative to its group's element, and for a term with an owner (`of`) it is
// relative to the owner's element.
struct TermDef {
    const char* id;
    const char* name;  // German
    const char* group; // the enclosing group's id, "" for the invoice itself
    const char* ubl;   // "" where the syntax has no place for it
    const char* cii;
    Kind kind;
    CodeList codes = CodeList::None;
    const char* of = ""; // the term this one is an attribute of (BT-130 of BT-129)
    Role role = Role::None;
    const char* sameAs = ""; // a group whose members this group repeats (sub-lines)
};

using Syntax = syntax::Syntax;

const std::vector<TermDef>& termTable();
// The row of an id, or nullptr.
const TermDef* findTerm(std::string_view id);
// Rows whose group is `group` ("" for the invoice), in table order.
const std::vector<const TermDef*>& membersOf(std::string_view group);
// Rows that belong to `owner` as attributes.
const std::vector<const TermDef*>& attributesOf(std::string_view owner);
const char* pathOf(const TermDef& d, Syntax s);

// Elements that the bindings fix without a term of their own (such as the
// tax scheme "VAT"): they are part of a term's place, not further data.
const std::vector<std::string>& fixedElements(Syntax s);

} // namespace terms
