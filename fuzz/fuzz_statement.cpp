// Runs arbitrary bytes as one statement against a small database, through the
// translator and the engine. Any outcome but an answer or a JetError (a crash,
// a hang, a leak, another exception) is a fault. Each input starts from the
// same database, copied afresh, so one input's changes do not steer the next.
#include "core/base/JetError.h"
#include "core/data/engine/DBEngine.h"
#include "core/data/engine/Database.h"
#include "core/data/engine/Recordset.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace tabulon;

namespace {

fs::path g_folder;

struct Files {
    fs::path folder, pristine, work;
};

const Files& files() {
    static const Files f = [] {
        Files made;
        made.folder = fs::temp_directory_path() / ("tabulon-fuzz-" + std::to_string(getpid()));
        fs::create_directories(made.folder);
        made.pristine = made.folder / "pristine.db";
        made.work = made.folder / "work.db";
        fs::remove(made.pristine);
        auto db = engine::DBEngine::CreateDatabase(made.pristine.string());
        const char* setup[] = {
            "CREATE TABLE People (ID COUNTER PRIMARY KEY, Name TEXT(50), Age SHORT, Born "
            "DATETIME, Notes MEMO)",
            "CREATE TABLE Orders (ID COUNTER PRIMARY KEY, PersonID LONG, Amount CURRENCY, "
            "[Date] DATETIME)",
            "INSERT INTO People (Name, Age, Born) VALUES ('Ann', 30, #1/2/1990#)",
            "INSERT INTO People (Name, Age, Born) VALUES ('Émile', 52, #7/4/1972#)",
            "INSERT INTO People (Name, Age, Notes) VALUES (Null, 3, 'no name')",
            "INSERT INTO Orders (PersonID, Amount, [Date]) VALUES (1, 12.5, #3/1/2020#)",
            "INSERT INTO Orders (PersonID, Amount, [Date]) VALUES (2, 7, #4/1/2021#)",
        };
        for (const char* sql : setup)
            db->Execute(sql);
        db->CreateQueryDef("Adults", "SELECT * FROM People WHERE Age >= 18");
        db->Close();
        engine::DBEngine::setBusyTimeout(0);
        // The work folder goes at a normal end. The handler runs after this
        // static is destroyed, so it keeps its own copy of the path.
        g_folder = made.folder;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(g_folder, ec);
        });
        return made;
    }();
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Files& f = files();
    std::error_code ec;
    fs::remove(f.work.string() + "-wal", ec);
    fs::remove(f.work.string() + "-shm", ec);
    fs::copy_file(f.pristine, f.work, fs::copy_options::overwrite_existing);
    const std::string sql(reinterpret_cast<const char*>(data), size);
    try {
        auto db = engine::DBEngine::OpenDatabase(f.work.string());
        try {
            auto rs = db->OpenRecordset(sql);
            for (int row = 0; row < 1000 && !rs->EOF_(); ++row)
                rs->MoveNext();
        } catch (const JetError& e) {
            // An action statement is run as one.
            if (e.code() != JetErrorCode::InvalidOperation) throw;
            db->Execute(sql);
        }
    } catch (const JetError&) {
    }
    return 0;
}
