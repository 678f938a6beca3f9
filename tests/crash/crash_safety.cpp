// Kills a program that edits through the Edit window with SIGKILL at random
// moments and checks the file after each kill: PRAGMA integrity_check is ok
// and every edit acknowledged before the kill is there. Then two programs
// add to one counter at once: every increment that was acknowledged is in
// the file, so no update was lost without a report. Prints the figures;
// exits 1 on any loss or damage.
//   crash_safety [KILLS [INCREMENTS]]   (defaults 50 and 200)
#include "core/data/engine/DBEngine.h"
#include "core/data/engine/Database.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace tabulon;

namespace {

// Path of crash_edit_worker. main sets it before any child is started.
fs::path g_worker;

// One running worker: its pid, the read end of its stdout pipe, the write end of its stdin pipe,
// and all text read from it so far.
struct Child {
    pid_t pid = -1;
    int out = -1;
    int in = -1; // the child's stdin
    std::string text;
};

// Forks a worker with its stdout and stdin on fresh pipes. Each side closes the ends it does not
// use, so the parent sees EOF on out once the child is gone, and closing in gives the child EOF on
// its stdin.
Child start(const std::vector<std::string>& args) {
    int pipes[2];
    int input[2];
    if (pipe(pipes) != 0 || pipe(input) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipes[1], STDOUT_FILENO);
        dup2(input[0], STDIN_FILENO);
        close(pipes[0]);
        close(pipes[1]);
        close(input[0]);
        close(input[1]);
        std::vector<char*> argv;
        std::string worker = g_worker.string();
        argv.push_back(worker.data());
        // argv needs writable char pointers and args is const, so the copy supplies buffers that
        // live until execv.
        std::vector<std::string> copy = args;
        for (auto& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(worker.c_str(), argv.data());
        _exit(127);
    }
    close(pipes[1]);
    close(input[0]);
    return {pid, pipes[0], input[1], {}};
}

// Reads what the child has written, until EOF or until `until` appears.
void readFrom(Child& c, const std::string& until = {}) {
    char buffer[4096];
    // With an empty until, this reads to EOF. Otherwise it stops as soon as the text holds until,
    // which can leave later output in the pipe for the next call.
    while (until.empty() || c.text.find(until) == std::string::npos) {
        const ssize_t n = read(c.out, buffer, sizeof buffer);
        if (n <= 0) return;
        c.text.append(buffer, static_cast<std::size_t>(n));
    }
}

// Closing the child's stdin first releases a worker still blocked on its read. Its output is then
// drained to EOF before waitpid, so a child blocked on a full pipe can still exit.
void finish(Child& c) {
    if (c.in >= 0) close(c.in);
    readFrom(c);
    close(c.out);
    int status = 0;
    waitpid(c.pid, &status, 0);
}

// Returns the first column of the first row as text. The result is empty when preparing fails,
// when no row comes back or when the value is NULL.
std::string scalar(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    std::string result;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
        result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return result;
}

// Maps each Edits ID to its Val. The ID is written as decimal text so it matches the worker's TRY
// and ACK lines, and a NULL Val reads as empty.
std::map<std::string, std::string> storedValues(sqlite3* db) {
    std::map<std::string, std::string> values;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT ID, Val FROM Edits", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* v = sqlite3_column_text(stmt, 1);
        values[std::to_string(sqlite3_column_int64(stmt, 0))] =
            v ? reinterpret_cast<const char*>(v) : "";
    }
    sqlite3_finalize(stmt);
    return values;
}

int killRuns(const fs::path& folder, int kills) {
    const std::string file = (folder / "edits.db").string();
    {
        auto db = engine::DBEngine::CreateDatabase(file);
        db->Execute("CREATE TABLE Edits (ID COUNTER PRIMARY KEY, Val TEXT(40))");
        for (int i = 0; i < 40; ++i)
            db->Execute("INSERT INTO Edits (Val) VALUES ('start')");
    }
    // A fixed seed gives the same kill delays, 0 to 400 ms after READY, on every run.
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> delayMs(0, 400);
    // Per record: the last acknowledged value, and values tried after it
    // whose write may or may not have been made when the kill came.
    std::map<std::string, std::string> acked;
    std::map<std::string, std::set<std::string>> maybe;
    long acks = 0, losses = 0, damaged = 0;
    for (int run = 0; run < kills; ++run) {
        Child c = start({"edits", file, "r" + std::to_string(run)});
        readFrom(c, "READY\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        kill(c.pid, SIGKILL);
        finish(c);
        std::istringstream lines(c.text);
        std::string word, id, value;
        // A TRY adds a value whose write may or may not be in the file. An ACK makes that value
        // the expected one and clears the candidates tried before it.
        while (lines >> word) {
            if (word == "READY") continue;
            lines >> id >> value;
            if (word == "TRY") {
                maybe[id].insert(value);
            } else if (word == "ACK") {
                acked[id] = value;
                maybe[id].clear();
                ++acks;
            }
        }
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        // Counts one damaged file for each kill after which integrity_check does not answer ok.
        if (scalar(db, "PRAGMA integrity_check") != "ok") ++damaged;
        const auto stored = storedValues(db);
        sqlite3_close(db);
        // A stored value passes if it is the last acknowledged value or one tried after it.
        // Anything else, a missing row included, is a lost acknowledged write.
        for (const auto& [record, value] : acked) {
            const auto found = stored.find(record);
            const std::string now = found == stored.end() ? "<missing>" : found->second;
            if (now != value && !maybe[record].count(now)) {
                ++losses;
                std::printf("  lost: record %s holds %s, acknowledged %s\n", record.c_str(),
                            now.c_str(), value.c_str());
                // Later runs then compare against what the file holds now, so the same loss is not
                // reported again after the next kill.
                acked[record] = now; // counted once
            }
        }
    }
    std::printf("kills: %d\nacknowledged edits: %ld\nlosses: %ld\ndamaged files: %ld\n", kills,
                acks, losses, damaged);
    // A run with no acknowledged edit also fails, because then nothing was tested.
    return losses == 0 && damaged == 0 && acks > 0 ? 0 : 1;
}

int twoProcesses(const fs::path& folder, int increments) {
    const std::string file = (folder / "counter.db").string();
    {
        auto db = engine::DBEngine::CreateDatabase(file);
        db->Execute("CREATE TABLE Counter (ID COUNTER PRIMARY KEY, N LONG)");
        db->Execute("INSERT INTO Counter (N) VALUES (0)");
    }
    // Both workers open the same file with the same count, then block reading their stdin.
    Child a = start({"increments", file, std::to_string(increments)});
    Child b = start({"increments", file, std::to_string(increments)});
    // Both start adding at once, once both are ready.
    readFrom(a, "READY\n");
    readFrom(b, "READY\n");
    // GO is sent only after both have printed READY, so the two increment loops start together.
    for (const Child* c : {&a, &b})
        if (write(c->in, "GO\n", 3) != 3) return 1;
    finish(a);
    finish(b);
    long acks = 0, reports = 0;
    for (const Child* c : {&a, &b}) {
        std::istringstream lines(c->text);
        std::string word;
        while (lines >> word) {
            if (word != "DONE") continue;
            long n = 0, r = 0;
            lines >> n >> r;
            acks += n;
            reports += r;
        }
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The leading 0 makes an empty result parse as 0 instead of throwing: "" becomes "0", and
    // "370" becomes "0370", which parses as 370.
    const long stored = std::stol("0" + scalar(db, "SELECT N FROM Counter"));
    sqlite3_close(db);
    // Every acknowledged increment must be in the counter. For example, if 30 of 400 increments
    // were refused with a report, the 370 acknowledged ones must leave 370 stored.
    std::printf("two processes: %ld increments acknowledged, counter holds %ld, %ld refused "
                "with a report, unreported lost updates: %ld\n",
                acks, stored, reports, acks - stored);
    // A counter above the acknowledged count fails too, and so does a run with no acknowledged
    // increment.
    return acks == stored && acks > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    const int kills = argc > 1 ? std::stoi(argv[1]) : 50;
    const int increments = argc > 2 ? std::stoi(argv[2]) : 200;
    // The worker is expected in the same folder as this executable.
    g_worker = fs::path(argv[0]).parent_path() / "crash_edit_worker";
    const fs::path folder =
        fs::temp_directory_path() / ("tabulon-crash-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const int killResult = killRuns(folder, kills);
    const int twoResult = twoProcesses(folder, increments);
    fs::remove_all(folder);
    // Both parts always run, and each returns 0 or 1, so the OR is 1 when either failed.
    return killResult | twoResult;
}
