// A text cut at its field's width can be read whole: in the tooltip under the
// mouse, and by keyboard — the field takes the focus (Tab) and then shows the
// tooltip beside it; screen readers get the whole text as its description.
#pragma once

#include <QString>

class QWidget;

// Marks `field` as showing `whole` cut (or, with cut false, whole again).
// A label becomes reachable by Tab only while its text is cut; an edit field
// is reachable anyway.
void markCut(QWidget* field, const QString& whole, bool cut);

// The whole text shown beside the focused field, empty when none is shown.
QString focusTipText();
