// Start-up: the user's date forms, the settings database, the Access file
// reader, and the query window.
#pragma once

#include "core/base/JetDate.h"

#include <QLocale>
#include <QString>

namespace tabulon::ui {

// The locale's short date and long time as the core's patterns.
DateFormats dateFormatsFromLocale(const QLocale& locale);

// Sets g_databaseName for programDir and creates the settings database (and
// the sample database) when missing. A settings database that cannot be made
// or opened gives one message and false.
bool prepareSettingsDatabase(const QString& programDir);

// The whole start: returns the exit code of the event loop.
int runTabulon();

} // namespace tabulon::ui
