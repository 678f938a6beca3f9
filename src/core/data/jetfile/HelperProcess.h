// Runs tabulon-jetread as a child process and follows its protocol lines.
// libmdb is not hardened against damaged files, so the child gets an
// address-space limit and is killed when it stops reporting; whatever
// happens to it, this process only sees an error.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tabulon::jetfile {

// table is empty until the first table starts; rowsTotal is 0 until known.
// Called at least every tenth of a second; returning false cancels.
using ProgressCallback =
    std::function<bool(const std::string& table, long long rowsDone, long long rowsTotal)>;

struct HelperLimits {
    int stallSeconds = 30;                  // no protocol line for this long: killed
    std::uint64_t memoryBytes = 1ull << 30; // address space (resident size under sanitizers)
};

// Converts input into output, a path that must not exist yet; output is removed
// again on any failure. Throws JetError: 3049 for a crash, hang, garbage or a
// failed conversion, 3031 for a password, 3426 when cancelled.
void runHelper(const std::string& helperPath, const std::string& input, const std::string& output,
               const ProgressCallback& progress, const HelperLimits& limits = {});

} // namespace tabulon::jetfile
