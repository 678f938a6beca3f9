/*
 * Asks whether to make an editable copy of an Access file, lets the user name it, and writes it by
 * converting the file. The conversion writes into a ".part" file beside the target, and each
 * progress callback goes to a ConversionProgress dialog over parent. Only after the conversion
 * returns is any existing target removed and the part file renamed over it. On any failure the
 * part file is removed, the error is reported and empty text is returned.
 */
#include "ui/editor/EditableCopy.h"

#include "core/base/JetError.h"
#include "core/data/jetfile/AccessFileReader.h"
#include "ui/shell/ConversionProgress.h"
#include "ui/shell/ErrorReport.h"
#include "ui/shell/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tabulon::ui {

QString offerAndMakeEditableCopy(const QString& accessFile, QWidget* parent) {
    const MessageAnswer answer = services().message(
        QStringLiteral("This database is an Access file, which Tabulon opens read-only: its "
                       "records cannot be added, changed or deleted here.\r\n\r\nMake an editable "
                       "Tabulon copy of it and edit the copy?"),
        programTitle(), MessageIcon::Question, MessageButtons::YesNo);
    if (answer != MessageAnswer::Yes) return {};
    const QFileInfo source(accessFile);
    const QString target = services().saveFileName(
        source.absolutePath(), QStringLiteral("Save an editable copy as"),
        source.completeBaseName() + QStringLiteral(" (editable).mdb"),
        {QStringLiteral("Tabulon databases (*.mdb *.db)"), QStringLiteral("All files (*)")});
    if (target.isEmpty()) return {};
    // Compares the two files' paths, so choosing the source itself is refused before anything is
    // written or removed.
    if (QFileInfo(target) == source) {
        services().message(QStringLiteral("The copy cannot replace the Access file itself; "
                                          "choose another name."),
                           programTitle(), MessageIcon::Warning, MessageButtons::Ok);
        return {};
    }
    // Written beside the target under a passing name and renamed at the end,
    // so a failed or cancelled conversion leaves any earlier file untouched.
    const QString partial = target + QStringLiteral(".part");
    // A part file left by an earlier run is cleared first, so the conversion starts from nothing.
    QFile::remove(partial);
    ConversionProgress progress(accessFile, parent);
    try {
        jetfile::convertAccessFile(jetfile::defaultHelperPath(), accessFile.toStdString(),
                                   partial.toStdString(),
                                   [&](const std::string& table, long long done, long long total) {
                                       // Whatever the progress dialog returns is handed back to
                                       // the converter as the callback's result.
                                       return progress.report(table, done, total);
                                   });
        // The old target is removed first because QFile::rename does not overwrite an existing
        // file.
        if (QFile::exists(target) && !QFile::remove(target))
            throw JetError(JetErrorCode::CannotOpenFile,
                           "The file '" + target.toStdString() +
                               "' cannot be replaced; choose another name or folder",
                           "editFrm");
        if (!QFile::rename(partial, target))
            throw JetError(JetErrorCode::CannotOpenFile,
                           "The copy could not be written as '" + target.toStdString() +
                               "'; choose another name or folder",
                           "editFrm");
    } catch (const std::exception& e) {
        // Runs for conversion, removal and rename failures alike, so no part file is left behind.
        QFile::remove(partial);
        ReportDataError(e);
        return {};
    }
    return target;
}

} // namespace tabulon::ui
