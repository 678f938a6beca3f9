// Making a new Tabulon.mdb. The file is built under a temporary name in the
// same folder and linked into place only when complete, so a crash never
// leaves half a settings file, and a file that appeared meanwhile is kept.
#include "core/shell/SettingsDatabase.h"

#include "core/base/JetError.h"
#include "core/data/engine/DBEngine.h"
#include "core/data/engine/SampleDatabase.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace tabulon {

namespace fs = std::filesystem;

namespace {

// Column order matters for SQL: the Load SQL window reads it by position, key
// and date0 first. Text that holds statements or paths is long text.
constexpr const char* kCreateTables[] = {
    "CREATE TABLE CTL (ID LONG PRIMARY KEY, [Startup Directory Path] LONGTEXT, "
    "[Startup Image File] TEXT(255))",
    "CREATE TABLE Lists (ID COUNTER PRIMARY KEY, lType TEXT(50), Item LONGTEXT, Tag SHORT)",
    "CREATE TABLE Operators (ID COUNTER PRIMARY KEY, type TEXT(50), op TEXT(50))",
    "CREATE TABLE SQL (ID COUNTER PRIMARY KEY, date0 DATETIME, tableName LONGTEXT, "
    "SQL LONGTEXT, dbfileName TEXT(255), pathLocation LONGTEXT)",
};

// The defaults record with exactly the two columns the Options window binds;
// a plain single-table select, so it stays updatable.
constexpr const char* kGetControlSql =
    "SELECT CTL.[Startup Directory Path], CTL.[Startup Image File] FROM CTL WHERE CTL.ID = 1;";
// Re-created with each recording of a recent database; this first text
// matches no row.
constexpr const char* kTemp01Sql = "DELETE * From Lists Where item = '' ;";

void addRow(engine::Database& db, const std::string& table,
            std::initializer_list<std::pair<const char*, Value>> columns) {
    auto rs = db.OpenRecordset(table, engine::RecordsetType::Table);
    rs->AddNew();
    for (const auto& [name, value] : columns)
        rs->SetCollect(name, value);
    rs->Update();
    rs->Close();
}

void fillSettings(engine::Database& db, const std::string& sampleDatabasePath) {
    for (const char* ddl : kCreateTables)
        db.Execute(ddl);
    db.CreateQueryDef("get control", kGetControlSql);
    db.CreateQueryDef("Temp01", kTemp01Sql);

    const fs::path sample(sampleDatabasePath);
    addRow(db, "CTL",
           {{"ID", Value::longInt(1)},
            {"Startup Directory Path", Value::text(sample.parent_path().string())},
            {"Startup Image File", Value::text(sample.string())}});
    for (const OperatorRow& row : defaultOperatorRows())
        addRow(db, "Operators", {{"type", Value::text(row.type)}, {"op", Value::text(row.op)}});
}

[[noreturn]] void fileError(const std::string& what, const std::string& path, int err) {
    throw JetError::make(JetErrorCode::DiskError,
                         what + " '" + path + "': " + std::strerror(err) +
                             ". Check that the folder exists and can be written.",
                         "DBEngine");
}

// Puts the finished file in place unless one is there already.
void publish(const fs::path& temporary, const fs::path& target) {
    if (::link(temporary.c_str(), target.c_str()) == 0 || errno == EEXIST) {
        ::unlink(temporary.c_str());
        return;
    }
    // Folders that cannot hold hard links: a rename is still atomic.
    std::error_code ec;
    if (!fs::exists(target, ec)) fs::rename(temporary, target, ec);
    if (ec) fileError("Cannot create the settings database", target.string(), ec.value());
    fs::remove(temporary, ec);
}

} // namespace

const std::vector<OperatorRow>& defaultOperatorRows() {
    // Every word the criteria builder tells apart, then the join words, whose
    // type contains "join" so that the field-operator lists leave them out.
    static const std::vector<OperatorRow> rows = {
        {"equality", "="},
        {"all records", "ALL"},
        {"all records", "*"},
        {"comparison", "GREATER THAN"},
        {"comparison", ">"},
        {"comparison", "LESS THAN"},
        {"comparison", "<"},
        {"inequality", "NOT"},
        {"inequality", "NOT EQUAL"},
        {"pattern", "LIKE"},
        {"pattern", "L"},
        {"pattern", "CONTAINS"},
        {"pattern", "NOT LIKE"},
        {"pattern", "NOT CONTAINING"},
        {"pattern", "NOT CONTAINS"},
        {"null test", "ISNULL"},
        {"null test", "ISEMPTY"},
        {"join", "AND"},
        {"join", "OR"},
        {"join", "NOT"},
    };
    return rows;
}

void ensureSettingsDatabase(const std::string& path, const std::string& sampleDatabasePath) {
    std::error_code ec;
    if (!sampleDatabasePath.empty() && !fs::exists(sampleDatabasePath, ec))
        engine::writeSampleDatabase(sampleDatabasePath);
    if (fs::exists(path, ec)) return;

    const fs::path target(path);
    fs::path temporary = target;
    temporary += ".new-" + std::to_string(::getpid());
    fs::remove(temporary, ec);
    try {
        auto db = engine::DBEngine::CreateDatabase(temporary.string());
        fillSettings(*db, sampleDatabasePath);
        db->Close();
    } catch (...) {
        fs::remove(temporary, ec);
        throw;
    }
    publish(temporary, target);
}

} // namespace tabulon
