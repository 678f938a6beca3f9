// Peak memory of OpenRecordset + MoveLast + RecordCount over a table, above
// the process before the database was opened:
//   bench_recordset_memory FILE [TABLE]
#include "core/base/JetError.h"
#include "core/data/engine/DBEngine.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

// ru_maxrss is the peak resident size so far, in KiB on Linux. It never falls, so after minus
// before is how far the peak grew.
long maxRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_recordset_memory FILE [TABLE]\n");
        return 2;
    }
    const char* table = argc > 2 ? argv[2] : "People";
    // Read before the database is opened, so the figure printed as "above" excludes the process's
    // own start.
    const long before = maxRssKiB();
    const auto start = std::chrono::steady_clock::now();
    try {
        auto db = tabulon::engine::DBEngine::OpenDatabase(argv[1]);
        auto rs = db->OpenRecordset(table);
        const auto opened = std::chrono::steady_clock::now();
        // Processor time too: on a busy machine the wall clock mostly measures waiting.
        const std::clock_t cpuBefore = std::clock();
        // RecordCount is read after MoveLast, once the recordset has reached the end.
        rs->MoveLast();
        const auto count = rs->RecordCount();
        const auto moved = std::chrono::steady_clock::now();
        // std::clock counts the processor time of the whole process, not wall time.
        const double cpu = static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
        // Both moves are timed together as the "back" figure.
        rs->MovePrevious();
        rs->MoveFirst();
        const auto back = std::chrono::steady_clock::now();
        // Walking back from the end reads the rows before the last page as it goes.
        rs->MoveLast();
        const auto walkStart = std::chrono::steady_clock::now();
        constexpr int kSteps = 1000;
        // The walk stops at BOF, so on a table with fewer than 1000 rows it takes fewer steps,
        // while kSteps is still printed.
        for (int i = 0; i < kSteps && !rs->BOF_(); ++i)
            rs->MovePrevious();
        const auto walked = std::chrono::steady_clock::now();
        const auto seconds = [](auto from, auto to) {
            return std::chrono::duration<double>(to - from).count();
        };
        // Taken after every move, so it covers the walk back as well.
        const long after = maxRssKiB();
        std::printf("RecordCount %lld after MoveLast in %.2f s (open %.3f s, MoveLast %.3f s, "
                    "MovePrevious and MoveFirst %.4f s; MoveLast used %.3f s of processor)\n",
                    static_cast<long long>(count), seconds(start, moved), seconds(start, opened),
                    seconds(opened, moved), seconds(moved, back), cpu);
        std::printf("%d MovePrevious from the last row %.4f s\n", kSteps,
                    seconds(walkStart, walked));
        // Dividing by 1024 turns KiB into MiB: for example, 10240 KiB prints as 10.0.
        std::printf("peak memory: %.1f MiB before, %.1f MiB after, %.1f MiB above the empty "
                    "process (target < 64)\n",
                    before / 1024.0, after / 1024.0, (after - before) / 1024.0);
    } catch (const tabulon::JetError& e) {
        std::fprintf(stderr, "Error %d: %s\n", e.number(), e.description().c_str());
        return 1;
    }
    return 0;
}
