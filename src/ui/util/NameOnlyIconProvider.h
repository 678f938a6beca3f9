// File icons and types told from names alone. Qt's own provider opens files
// whose names say nothing (a database's -wal and -shm among them) to look at
// their contents, and closing that descriptor would release every lock SQLite
// holds on the file in this process.
#pragma once

#include <QAbstractFileIconProvider>
#include <QMimeDatabase>

namespace tabulon::ui {

class NameOnlyIconProvider : public QAbstractFileIconProvider {
public:
    using QAbstractFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    QMimeDatabase m_mimeTypes;
};

} // namespace tabulon::ui
