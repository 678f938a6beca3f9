// tabulon-sql: runs one Jet SQL statement against a database from the
// command line. A select prints CSV; an action statement prints how many
// records it changed; --translate shows the SQLite text instead of running.
#include "CsvOutput.h"

#include "core/base/JetError.h"
#include "core/data/engine/DBEngine.h"
#include "core/data/engine/SampleDatabase.h"

#if __has_include("core/data/jetfile/AccessFileReader.h")
#include "core/data/jetfile/AccessFileReader.h"
#include "core/data/jetfile/ConvertCommand.h"
#define TABULON_HAS_ACCESS_READER 1
#endif

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

using namespace tabulon;

namespace {

constexpr const char* kUsage =
    "usage: tabulon-sql DATABASE STATEMENT          run a Jet SQL statement\n"
    "       tabulon-sql --translate DATABASE STATEMENT  show the SQLite text it becomes\n"
    "       tabulon-sql --create PATH                 make an empty database\n"
    "       tabulon-sql --create-sample PATH          write the sample database\n"
    "       tabulon-sql --convert ACCESSFILE PATH     write a native copy of an Access file\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

std::string firstWord(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    std::string word;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i++])));
    return word;
}

bool isActionWord(const std::string& word) {
    for (const char* w : {"insert", "update", "delete", "create", "drop", "alter"})
        if (word == w) return true;
    return false;
}

int runStatement(const std::string& path, const std::string& statement) {
    auto db = engine::DBEngine::OpenDatabase(path);
    if (!isActionWord(firstWord(statement))) {
        try {
            auto rs = db->OpenRecordset(statement, engine::RecordsetType::ForwardOnly);
            tools::writeCsv(*rs, stdout);
            return 0;
        } catch (const JetError& e) {
            // PARAMETERS ... may lead an action statement too.
            if (e.code() != JetErrorCode::InvalidOperation) throw;
        }
    }
    const std::int64_t affected = db->Execute(statement);
    std::printf("%lld records affected\n", static_cast<long long>(affected));
    return 0;
}

int run(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string_view option = argv[1];
    if (option == "--create" && argc == 3) {
        engine::DBEngine::CreateDatabase(argv[2])->Close();
        return 0;
    }
#ifdef TABULON_HAS_ACCESS_READER
    if (option == "--convert" && argc == 4) return jetfile::runConvertCommand(argv[2], argv[3]);
#endif
    if (option == "--create-sample" && argc == 3) {
        engine::writeSampleDatabase(argv[2]);
        return 0;
    }
    if (option == "--translate" && argc == 4) {
        auto db = engine::DBEngine::OpenDatabase(argv[2]);
        std::printf("%s\n", db->Translate(argv[3]).c_str());
        return 0;
    }
    if (argc == 3 && !option.starts_with("--")) return runStatement(argv[1], argv[2]);
    return usage();
}

} // namespace

int main(int argc, char** argv) {
#ifdef TABULON_HAS_ACCESS_READER
    jetfile::installAccessFileOpener({}, {});
#endif
    try {
        return run(argc, argv);
    } catch (const JetError& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "Error %d: %s\n", e.number(), e.description().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "Error %d: %s\n", static_cast<int>(JetErrorCode::InternalError),
                     e.what());
        return 1;
    }
}
