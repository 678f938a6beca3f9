#include "ui/util/FileOpen.h"

#include "ui/shell/Services.h"

#include <QDir>

namespace tabulon::ui {

const std::vector<FileFilter>& standardFileFilters() {
    static const std::vector<FileFilter> filters = {
        {"All Files (*.*)", "*.*"},
        {"Access (*.mdb)", "*.MDB;*.MDA;*.MDE"},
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
            patterns << pattern;
            if (pattern.toLower() != pattern) patterns << pattern.toLower();
        }
        // Qt reads the patterns from the last parentheses of the text.
        result << filter.description + " (" + patterns.join(' ') + ")";
    }
    return result;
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
