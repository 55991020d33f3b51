// Filtering rows as the user types: a term found in a text regardless of
// letter case (ASCII and the German letters), without widgets.
#pragma once

#include <string>
#include <string_view>

// `text` with its upper-case letters lowered: A–Z and À–Þ (Ä, Ö, Ü …).
std::string foldCase(std::string_view text);

// Whether `text` holds `folded` (a term already passed through foldCase)
// in any letter case; an empty term is in every text.
bool containsFolded(std::string_view text, std::string_view folded);
