// Databases for window tests, made fresh in a temporary folder: a settings
// database (with its sample database) and a small user database.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace tabulon::ui::test {

class UiFixture {
public:
    // Creates the settings database and sets g_databaseName to it.
    UiFixture();

    QString folder() const { return m_dir.path(); }
    QString settingsPath() const { return m_dir.filePath("Tabulon.mdb"); }
    QString samplePath() const { return m_dir.filePath("Sample.mdb"); }

    // People (ID, Name, Born, Score; Ann, Bob, O'Brien, Dan), "Order Details"
    // (OrderID, Qty) and Secret, which cannot be read.
    QString createPeopleDatabase(const QString& fileName = QStringLiteral("people.mdb"));
    // One table Big with n rows (ID, Label).
    QString createBigDatabase(const QString& fileName, int rows);
    // A file that is not a database.
    QString createTextFile(const QString& fileName);

private:
    QTemporaryDir m_dir;
};

} // namespace tabulon::ui::test
