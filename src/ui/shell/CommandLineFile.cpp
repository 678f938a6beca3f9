/*
 * Takes a database path from the program's arguments and opens it in the query window. The path is
 * put in the file box, set on the data control, recorded as current, and then the table list and
 * recent-database menu are rebuilt.
 */
#include "ui/shell/CommandLineFile.h"

#include "core/data/sqlmodule/Globals.h"
#include "ui/query/sqlForm2.h"
#include "ui/shell/ErrorReport.h"
#include "ui/views/DataControl.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QUrl>

namespace tabulon::ui {

// Example: {"tabulon", "-x", "--", "-a.mdb"} skips "-x" as an option and returns "-a.mdb" made
// absolute. Empty arguments and file: URLs with no local file are skipped.
QString databaseFromArguments(const QStringList& arguments) {
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString arg = arguments[i];
        if (!optionsEnded && arg == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && arg.startsWith('-')) continue;
        if (arg.startsWith(QStringLiteral("file:"))) arg = QUrl(arg).toLocalFile();
        if (arg.isEmpty()) continue;
        return QFileInfo(arg).absoluteFilePath();
    }
    return {};
}

void openDatabaseFromCommandLine(sqlForm2* window, const QString& path) {
    // Relies on a child line edit named "filename0" existing in the window.
    window->findChild<QLineEdit*>(QStringLiteral("filename0"))->setText(path);
    try {
        window->data1()->SetDatabaseName(path);
        // Recorded only after SetDatabaseName did not throw.
        g_currentDatabase = path.toStdString();
        window->buildTblLst();
        window->updateDBmenu(path);
    } catch (const std::exception& e) {
        ReportDataError(e);
    }
}

} // namespace tabulon::ui
