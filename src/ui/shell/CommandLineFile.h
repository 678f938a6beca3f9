// tabulon FILE: the file manager (or a user) names a database to open. It
// opens in the query window as if picked with the file dialog: file box,
// table list and recent-database list.
#pragma once

#include <QString>
#include <QStringList>

namespace tabulon::ui {

class sqlForm2;

// The database named by the program's arguments (argv[0] first), as an
// absolute path; a file: URL is taken as its local file. Empty when none.
QString databaseFromArguments(const QStringList& arguments);

// Opens path in the query window; a failure is reported, not silent, since
// the user asked for this file by name.
void openDatabaseFromCommandLine(sqlForm2* window, const QString& path);

} // namespace tabulon::ui
