/*
 * Icons and type names for the file dialog come from the file name's extension in the MIME
 * database; directories use the base provider's.
 */
#include "ui/util/NameOnlyIconProvider.h"

#include <QFileInfo>
#include <QIcon>

namespace tabulon::ui {

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const {
    if (info.isDir()) return QAbstractFileIconProvider::icon(info);
    const QIcon themed = QIcon::fromTheme(
        m_mimeTypes.mimeTypeForFile(info, QMimeDatabase::MatchExtension).iconName());
    // Uses the generic file icon when the theme has no icon for the type.
    return themed.isNull() ? icon(File) : themed;
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const {
    if (info.isDir()) return QAbstractFileIconProvider::type(info);
    return m_mimeTypes.mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
}

} // namespace tabulon::ui
