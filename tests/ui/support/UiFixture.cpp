/*
 * Sets up each UI test. The constructor makes sure a settings database exists, built from the
 * sample, points g_databaseName at it and resets the query and error globals. The create functions
 * build files in the fixture's folder and return their paths. The people database holds a doubled
 * quote, a table name with a space and a read-denied table, the big one holds any number of rows,
 * and the text file is not a database.
 */
#include "support/UiFixture.h"

#include "core/data/engine/DBEngine.h"
#include "core/data/sqlmodule/Globals.h"
#include "core/shell/SettingsDatabase.h"

#include <QFile>

namespace tabulon::ui::test {

UiFixture::UiFixture() {
    ensureSettingsDatabase(settingsPath().toStdString(), samplePath().toStdString());
    g_databaseName = settingsPath().toStdString();
    g_currentSql.clear();
    g_currentDatabase.clear();
    g_lastErrorNumber = 0;
    g_lastErrorTime.reset();
}

QString UiFixture::createPeopleDatabase(const QString& fileName) {
    const QString path = m_dir.filePath(fileName);
    auto db = engine::DBEngine::CreateDatabase(path.toStdString());
    // Dates are # literals, and O''Brien is stored as O'Brien, which gives tests a name that needs
    // quoting.
    db->Execute("CREATE TABLE People (ID COUNTER, Name TEXT(50), Born DATETIME, Score DOUBLE)");
    db->Execute("INSERT INTO People (Name, Born, Score) VALUES ('Ann', #1/2/1990#, 3.5)");
    db->Execute("INSERT INTO People (Name, Born, Score) VALUES ('Bob', #3/4/1985#, 12)");
    db->Execute("INSERT INTO People (Name, Born, Score) VALUES ('O''Brien', #5/6/1970#, 7)");
    db->Execute("INSERT INTO People (Name, Born, Score) VALUES ('Dan', #7/8/2001#, 100)");
    db->Execute("CREATE TABLE [Order Details] (OrderID LONG, Qty LONG)");
    db->Execute("INSERT INTO [Order Details] (OrderID, Qty) VALUES (1, 5)");
    db->Execute("CREATE TABLE Secret (Code TEXT(10))");
    db->Execute("INSERT INTO Secret (Code) VALUES ('x')");
    // Secret is marked read-denied, so tests can see a refused read.
    db->SetReadDenied("Secret", true);
    db->Close();
    return path;
}

QString UiFixture::createBigDatabase(const QString& fileName, int rows) {
    const QString path = m_dir.filePath(fileName);
    auto db = engine::DBEngine::CreateDatabase(path.toStdString());
    db->Execute("CREATE TABLE Big (ID LONG, Label TEXT(20))");
    // Doubling keeps the statement count logarithmic in the row count.
    db->Execute("INSERT INTO Big (ID, Label) VALUES (1, 'row 1')");
    int have = 1;
    // Each pass copies the lowest add IDs, shifted up by have. TOP with ORDER BY ID keeps the IDs
    // contiguous: for 5 rows, have goes 1, 2, 4, then the last pass adds only 1 row, giving IDs 1
    // to 5.
    while (have < rows) {
        const int add = std::min(have, rows - have);
        db->Execute("INSERT INTO Big (ID, Label) SELECT TOP " + std::to_string(add) + " ID + " +
                    std::to_string(have) + ", 'row ' & (ID + " + std::to_string(have) +
                    ") FROM Big ORDER BY ID");
        have += add;
    }
    db->Close();
    return path;
}

QString UiFixture::createTextFile(const QString& fileName) {
    const QString path = m_dir.filePath(fileName);
    QFile file(path);
    // A failed open is ignored, and the path is returned anyway.
    if (file.open(QIODevice::WriteOnly)) file.write("not a database\n");
    return path;
}

} // namespace tabulon::ui::test
