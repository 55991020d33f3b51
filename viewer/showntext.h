// What a widget shows of an invoice text. Laying out a text costs time with
// every repaint, in proportion to its length, so the screen shows a bounded
// part of a very long one; the printout and "Alle Angaben" keep it whole.
#pragma once

#include <QString>

// Characters and lines a widget shows of one text.
inline constexpr int kShownChars = 1000;
inline constexpr int kShownLines = 1000;
inline constexpr int kShownTotal = 50000; // characters of all lines together

// At most `maxChars` characters; a longer text is cut (never inside a
// surrogate pair) and ends in "…".
QString shownChars(const QString& text, int maxChars = kShownChars);

// At most `maxLines` lines ('\n') of at most `maxChars` characters each, and
// about kShownTotal characters in all; what is cut ends in "…", further
// lines are left out after a last line "…".
QString shownLines(const QString& text, int maxLines = kShownLines, int maxChars = kShownChars);

// A tooltip that shows `text` as it is: plain when Qt would not take it for
// markup, else escaped (invoice text is never markup).
QString plainToolTip(const QString& text);
