// Starting the desktop's own system information program, shared by the
// System Information and About windows.
#pragma once

#include <QString>
#include <QStringList>

namespace tabulon::ui {

// The first known system information program installed, the current
// desktop's own first (desktops as XDG_CURRENT_DESKTOP names them,
// colon-separated); empty when none is. Searches PATH, or searchPaths.
QString findSystemInfoProgram(const QString& desktops, const QStringList& searchPaths = {});

// Starts it, or says "System Information Is Unavailable At This Time".
void StartSysInfo();

} // namespace tabulon::ui
