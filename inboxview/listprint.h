// The "Eingang" list in the print preview, laid out by the report engine.
#pragma once

#include "inbox/row.h"
#include "report/engine.h"

#include <QString>

#include <vector>

class QWidget;

// The pages of the list: the folder, the rows in the order given.
std::vector<report::Page> listPages(const QString& folder, const std::vector<inbox::Row>& rows);
// Shows them in the print preview (print, PDF export), a window of its own.
void showListPreview(QWidget* parent, const QString& folder, const std::vector<inbox::Row>& rows);
