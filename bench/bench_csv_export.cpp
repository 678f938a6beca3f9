// CSV export of a whole table against the sqlite3 shell's ".mode csv" on the
// same rows. Prints both times and their ratio (target: within 1.5x).
//   bench_csv_export DATABASE [TABLE]   (TABLE defaults to People)
#include "core/data/engine/DBEngine.h"
#include "core/data/engine/Database.h"
#include "core/export/CsvWriter.h"
#include "core/export/OutputSink.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the sqlite3 shell with its output in a file; no shell in between.
bool runSqliteShell(const std::string& database, const std::string& sql, const char* outPath) {
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        const int fd = open(outPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(127);
        execlp("sqlite3", "sqlite3", "-csv", "-header", database.c_str(), sql.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_csv_export DATABASE [TABLE]\n");
        return 2;
    }
    const std::string database = argv[1];
    const std::string table = argc > 2 ? argv[2] : "People";
    const char* ours = "/tmp/bench_csv_export.tabulon.csv";
    const char* shell = "/tmp/bench_csv_export.sqlite3.csv";

    auto start = std::chrono::steady_clock::now();
    std::int64_t records = 0;
    {
        auto db = tabulon::engine::DBEngine::OpenDatabase(database);
        auto rs = db->OpenRecordset(table, tabulon::engine::RecordsetType::ForwardOnly);
        const int fd = open(ours, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) {
            std::perror(ours);
            return 1;
        }
        tabulon::exporting::FdSink sink(fd, ours);
        records = tabulon::exporting::writeCsv(*rs, sink);
        sink.flush();
        close(fd);
    }
    const double tabulonSeconds = secondsSince(start);

    start = std::chrono::steady_clock::now();
    const std::string quoted = "\"" + table + "\""; // a bench argument, not user data
    if (!runSqliteShell(database, "SELECT * FROM " + quoted + ";", shell)) {
        std::fprintf(stderr, "the sqlite3 shell failed (is it installed?)\n");
        return 1;
    }
    const double shellSeconds = secondsSince(start);
    std::printf("CSV export of %lld rows: Tabulon %.3f s, sqlite3 .mode csv %.3f s, ratio %.2f "
                "(target 1.5)\n",
                static_cast<long long>(records), tabulonSeconds, shellSeconds,
                tabulonSeconds / shellSeconds);
    return 0;
}
