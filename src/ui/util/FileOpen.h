// The open-file and folder dialogs of the program, with the one standard list
// of file filters that every file dialog offers.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class QFileDialog;

namespace tabulon::ui {

struct FileFilter {
    QString description; // "Access (*.mdb)"
    QString patterns;    // "*.MDB;*.MDA;*.MDE"
};

// The eight standard filters, in the order the dialog offers them.
const std::vector<FileFilter>& standardFileFilters();

// The filters as Qt writes them. Linux file names are case sensitive, so each
// upper-case pattern is offered in lower case too ("*.MDB *.mdb"); "*.*" is
// written "*" so that names without a dot are listed.
QStringList standardNameFilters();

// Sets up an open-file dialog: an existing file, the filters with only their
// descriptions shown, the first one chosen, and the initial name in the name
// box; a wildcard there narrows the listing as long as no filter is picked.
void prepareOpenFileDialog(QFileDialog& dialog, const QString& initialName,
                           const QStringList& nameFilters);

// Empty text when the user cancels. An empty folder means the current
// directory, an empty title "Select a file".
QString PickFileToOpen(const QString& initialFolder, const QString& title,
                       const QString& initialFileName);
QString PickFolder();

} // namespace tabulon::ui
