// The open-file and folder dialogs of the program, with the one standard list
// of file filters that every file dialog offers.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace tabulon::ui {

struct FileFilter {
    QString description; // "Access (*.mdb)"
    QString patterns;    // "*.MDB;*.MDA;*.MDE"
};

// The eight standard filters, in the order the dialog offers them.
const std::vector<FileFilter>& standardFileFilters();

// The filters as Qt writes them. Linux file names are case sensitive, so each
// upper-case pattern is offered in lower case too ("*.MDB *.mdb").
QStringList standardNameFilters();

// Empty text when the user cancels. An empty folder means the current
// directory, an empty title "Select a file".
QString PickFileToOpen(const QString& initialFolder, const QString& title,
                       const QString& initialFileName);
QString PickFolder();

} // namespace tabulon::ui
