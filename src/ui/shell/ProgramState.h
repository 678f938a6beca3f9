// The program-wide variables the window layer adds to the core's.
#pragma once

#include "core/data/sqlmodule/SQLmodule.h"

#include <QString>

#include <vector>

namespace tabulon::ui {

class sqlForm2;

// The query window, set at start-up before it is first shown.
extern sqlForm2* g_queryWindow;
// The query form's rows as the last build left them: five rows, 1 and 2 used.
extern std::vector<ParameterRow> g_parameterRows;

// The clipboard's text becomes text.
void CopyToClipboard(const QString& text);

} // namespace tabulon::ui
