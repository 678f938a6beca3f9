// Opens mutated Access files the way the program does: through the reader
// process (tabulon-jetread, where libmdb runs under its limits) into a copy in
// the cache, then reads every table and stored query of the copy. A reader
// that crashes or loops is the design's business (it becomes an error); this
// process must only ever see rows or a JetError, and must be left without a
// child, a half-written copy or anything else in the cache.
//
// libFuzzer sees no coverage inside the reader, so the custom mutator below
// does the steering: it mostly overwrites a few bytes in place, often near
// the start of a page, so the file keeps its size and page layout and libmdb
// gets past the header into the catalog and data pages.
//
// The reader is built with the sanitizers too. Its signals are left to kill
// it (that is the crash the design expects), but a sanitizer report whose
// first own frame is in Tabulon's code is a fault in our reader, and stops
// the run; reports inside libmdb are counted and kept for reading.
#include "core/base/JetError.h"
#include "core/data/engine/DBEngine.h"
#include "core/data/engine/Database.h"
#include "core/data/engine/Recordset.h"
#include "core/data/jetfile/AccessFileReader.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#ifndef TABULON_JETREAD_PATH
#error "TABULON_JETREAD_PATH must name the tabulon-jetread to run"
#endif

namespace fs = std::filesystem;
using namespace tabulon;

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

constexpr int kRowsPerSource = 10000;
constexpr std::size_t kHeaderBytes = 0x18;

struct Folders {
    fs::path work;     // the input file and the readers' sanitizer logs
    fs::path cache;    // XDG_CACHE_HOME for the run
    fs::path findings; // reports from inside libmdb, kept for reading
};

Folders g_folders;
long g_libmdbReports = 0;
// What the inputs came to, printed at exit: a run whose inputs all fail at
// the header has not reached the reader's depths.
long g_opened = 0, g_rowsRead = 0;
std::map<int, long> g_errors;
std::map<std::string, long> g_readerEnds; // why the reader failed, when it did

// "... (the Access file reader crashed (signal 11))" -> "crashed (signal 11)";
// an error the reader sent itself is counted as one kind.
std::string readerEnd(const std::string& detail) {
    const std::string mark = "(the Access file reader ";
    const auto at = detail.find(mark);
    if (at == std::string::npos) return "sent an error";
    std::string why = detail.substr(at + mark.size());
    if (!why.empty() && why.back() == ')') why.pop_back();
    return why;
}

// At a normal end; after a fault the folder stays for a look.
void printTallyAndClean() {
    std::fprintf(stderr,
                 "fuzz_access_reader: %ld opened, %ld rows read, %ld libmdb reports; errors:",
                 g_opened, g_rowsRead, g_libmdbReports);
    for (const auto& [number, count] : g_errors)
        std::fprintf(stderr, " %d x%ld", number, count);
    std::fprintf(stderr, "\nfuzz_access_reader: the reader");
    for (const auto& [why, count] : g_readerEnds)
        std::fprintf(stderr, " %s x%ld;", why.c_str(), count);
    std::fprintf(stderr, "\n");
    std::error_code ec;
    fs::remove_all(g_folders.work, ec);
    fs::remove_all(g_folders.cache, ec);
    if (fs::is_empty(g_folders.findings, ec))
        fs::remove_all(g_folders.findings.parent_path(), ec);
    else
        std::fprintf(stderr, "fuzz_access_reader: reports from inside libmdb kept in %s\n",
                     g_folders.findings.c_str());
}

[[noreturn]] void fault(const std::string& what) {
    std::fprintf(stderr, "\n==fuzz_access_reader== %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// The first frame of a sanitizer report that is not the sanitizer's own
// (an intercepted memcpy is reported in the interceptor).
std::string firstOwnFrame(const std::string& report) {
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        const auto hash = line.find_first_not_of(' ');
        if (hash == std::string::npos || line[hash] != '#') continue;
        if (line.find("interceptor") != std::string::npos ||
            line.find("compiler-rt") != std::string::npos ||
            line.find("sanitizer") != std::string::npos || line.find("__asan") != std::string::npos)
            continue;
        return line;
    }
    return {};
}

bool isTabulonFrame(const std::string& frame) {
    return frame.find("/src/tools/") != std::string::npos ||
           frame.find("/src/core/") != std::string::npos ||
           frame.find("tabulon-jetread+") != std::string::npos;
}

void checkReaderReports() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(g_folders.work, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("reader-report", 0) != 0) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string report = text.str();
        if (isTabulonFrame(firstOwnFrame(report)))
            fault("the reader's own code has a sanitizer report:\n" + report);
        ++g_libmdbReports;
        fs::rename(entry.path(), g_folders.findings / name, ec);
        if (ec) fs::remove(entry.path(), ec);
    }
}

// Only readers count: the sanitizer keeps a symbolizer child of its own.
void checkNoReaderLeft() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (name) state ppid ...; the name may hold spaces and brackets.
        const auto close = line.rfind(')');
        const auto open = line.find('(');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        long parent = 0;
        rest >> state >> parent;
        if (parent != getpid() || line.substr(open + 1, close - open - 1) != "tabulon-jetread")
            continue;
        fault(std::string("a reader process was left ") + (state == 'Z' ? "unreaped" : "running") +
              " after the open returned (pid " + entry.path().filename().string() + ")");
    }
}

// Only the finished copy may remain; it is removed so the next input starts
// from an empty cache.
void checkAndEmptyCache() {
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(g_folders.cache, ec)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        if (name.find(".part-") != std::string::npos)
            fault("a half-written copy was left in the cache: " + entry.path().string());
        if (entry.path().extension() != ".sqlite")
            fault("an unexpected file was left in the cache: " + entry.path().string());
    }
    for (const auto& entry : fs::recursive_directory_iterator(g_folders.cache, ec))
        if (entry.is_regular_file()) fs::remove(entry.path(), ec);
}

void readSome(engine::Database& db, const std::string& source) {
    auto rs = db.OpenRecordset(source, engine::RecordsetType::Snapshot);
    auto& fields = rs->GetFields();
    for (int row = 0; row < kRowsPerSource && !rs->EOF_(); ++row) {
        for (int i = 0; i < fields.Count(); ++i)
            (void)fields[i].GetValue();
        rs->MoveNext();
        ++g_rowsRead;
    }
}

void readEverything(engine::Database& db) {
    (void)db.MissingParts();
    // Each source may fail on its own: a table not read whole is marked
    // unreadable, and stored queries are rebuilt from the file's records, so
    // their text is as mutated as the rest.
    auto readOne = [&](const std::string& source) {
        try {
            readSome(db, source);
        } catch (const JetError& e) {
            ++g_errors[e.number()];
        }
    };
    for (const auto& table : db.TableDefs())
        if (!table.system) readOne(table.name);
    for (const auto& query : db.QueryDefs())
        readOne(query.name);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const fs::path root =
        fs::temp_directory_path() / ("tabulon-fuzz-reader-" + std::to_string(getpid()));
    g_folders = {root / "work", root / "cache", root / "findings"};
    for (const auto& folder : {g_folders.work, g_folders.cache, g_folders.findings})
        fs::create_directories(folder);
    setenv("XDG_CACHE_HOME", g_folders.cache.c_str(), 1);
    // For the readers only (this process read its options at start): signals
    // kill them plainly, their leaks are the exit's business, and a report
    // goes to a file this process reads.
    const std::string log = (g_folders.work / "reader-report").string();
    setenv("ASAN_OPTIONS",
           ("handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0:detect_leaks=0:"
            "log_path=" +
            log)
               .c_str(),
           1);
    setenv("UBSAN_OPTIONS", ("print_stacktrace=1:log_path=" + log).c_str(), 1);
    jetfile::installAccessFileOpener(TABULON_JETREAD_PATH, nullptr);
    std::fprintf(stderr, "fuzz_access_reader: work folder %s\n", root.c_str());
    std::atexit(printTallyAndClean);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path input = g_folders.work / "input.mdb";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) fault("cannot write the input file " + input.string());
    }
    try {
        auto db = engine::DBEngine::OpenDatabase(input.string());
        readEverything(*db);
        db->Close();
        ++g_opened;
    } catch (const JetError& e) {
        ++g_errors[e.number()];
        if (e.code() == JetErrorCode::CannotOpenDatabase) ++g_readerEnds[readerEnd(e.detail())];
    }
    checkNoReaderLeft();
    checkAndEmptyCache();
    checkReaderReports();
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned seed) {
    std::minstd_rand random(seed);
    // Now and then libFuzzer's own mutations, which may change the size.
    if (size < 256 || random() % 16 == 0) return LLVMFuzzerMutate(data, size, maxSize);
    // Jet 3 pages are 2 KiB, later versions 4 KiB (version byte at 0x14).
    const std::size_t pageSize = data[0x14] == 0 ? 2048 : 4096;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < edits; ++i) {
        const std::size_t window = 1 + random() % 16;
        std::size_t offset;
        if (random() % 2 == 0 && size > pageSize) {
            // A page's header and the start of its record offsets.
            const std::size_t pages = size / pageSize;
            offset = (random() % pages) * pageSize + random() % 64;
        } else {
            offset = random() % size;
        }
        // The magic and version only decide whether the reader runs at all.
        offset = std::max(offset, kHeaderBytes);
        if (offset + window > size) offset = size - window;
        // In place: whatever the mutation does, the file keeps its length.
        LLVMFuzzerMutate(data + offset, window, window);
    }
    return size;
}
