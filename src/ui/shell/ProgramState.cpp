/*
 * Defines the query-window pointer and the five parameter rows, and sends clipboard text through
 * services().
 */
#include "ui/shell/ProgramState.h"

#include "ui/shell/Services.h"

namespace tabulon::ui {

sqlForm2* g_queryWindow = nullptr;
std::vector<ParameterRow> g_parameterRows(5);

void CopyToClipboard(const QString& text) {
    services().setClipboardText(text);
}

} // namespace tabulon::ui
