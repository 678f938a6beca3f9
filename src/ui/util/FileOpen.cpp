#include "ui/util/FileOpen.h"

#include "ui/shell/Services.h"
#include "ui/util/NameOnlyIconProvider.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>

namespace tabulon::ui {

const std::vector<FileFilter>& standardFileFilters() {
    static const std::vector<FileFilter> filters = {
        {"All Files (*.*)", "*.*"},
        {"Access (*.mdb)", "*.MDB;*.MDA;*.MDE;*.ACCDB"},
        {"JPEG Files (*.JPG)", "*.JPG;*.JPEG"},
        {"Bitmap Files (*.BMP)", "*.BMP"},
        {"Rich Text Format Files (*.RTF)", "*.RTF"},
        {"HTML Files (*.HTM)", "*.HTM;*.HTML"},
        {"Excel Files (*.xls)", "*.XLS"},
        {"Text Files (*.TXT)", "*.TXT"},
    };
    return filters;
}

QStringList standardNameFilters() {
    QStringList result;
    for (const FileFilter& filter : standardFileFilters()) {
        QStringList patterns;
        for (const QString& pattern : filter.patterns.split(';')) {
            // "*.*" means every file, and Linux names need no dot.
            if (pattern == QLatin1String("*.*")) {
                patterns << QStringLiteral("*");
                continue;
            }
            patterns << pattern;
            if (pattern.toLower() != pattern) patterns << pattern.toLower();
        }
        // Qt reads the patterns from the last parentheses of the text and,
        // told to hide them, shows the description alone.
        result << filter.description + " (" + patterns.join(' ') + ")";
    }
    return result;
}

void prepareOpenFileDialog(QFileDialog& dialog, const QString& initialName,
                           const QStringList& nameFilters) {
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    static NameOnlyIconProvider icons;
    dialog.setIconProvider(&icons);
    dialog.setNameFilters(nameFilters);
    if (!nameFilters.isEmpty()) dialog.selectNameFilter(nameFilters.first());
    if (initialName.isEmpty()) return;
    dialog.selectFile(initialName);
    if (!initialName.contains('*') && !initialName.contains('?')) return;
    // A wildcard in the name box narrows the listing until the user picks a
    // filter. Qt's own dialog does not do that by itself; a native one keeps
    // its own rules.
    if (auto* model = dialog.findChild<QFileSystemModel*>()) {
        QStringList patterns{initialName};
        if (initialName.toUpper() != initialName) patterns << initialName.toUpper();
        if (initialName.toLower() != initialName) patterns << initialName.toLower();
        model->setNameFilters(patterns);
    }
}

QString PickFileToOpen(const QString& initialFolder, const QString& title,
                       const QString& initialFileName) {
    const QString folder = initialFolder.isEmpty() ? QDir::currentPath() : initialFolder;
    const QString caption = title.isEmpty() ? QStringLiteral("Select a file") : title;
    return services().openFileName(folder, caption, initialFileName.left(256),
                                   standardNameFilters());
}

QString PickFolder() {
    return services().folderName(QStringLiteral("Select a Directory"));
}

} // namespace tabulon::ui
