#include "core/sysinfo/MemoryCls.h"

#include "core/sysinfo/LinuxSources.h"

#include <sys/sysinfo.h>

namespace tabulon {

MemoryCls::MemoryCls() {
    const sysinfo::MeminfoFacts meminfo =
        sysinfo::parseMeminfo(sysinfo::readTextFile("/proc/meminfo"));
    // sysinfo(2) stands in for whatever /proc/meminfo lacks (older kernels
    // have no MemAvailable; free plus buffers comes nearest).
    struct sysinfo fallback {};
    const bool haveFallback = ::sysinfo(&fallback) == 0;
    const std::uint64_t unit = haveFallback && fallback.mem_unit ? fallback.mem_unit : 1;
    auto fromFallback = [&](std::uint64_t units) { return haveFallback ? units * unit : 0; };

    m_memory = meminfo.total.value_or(fromFallback(fallback.totalram));
    m_availableMemory =
        meminfo.available.value_or(fromFallback(fallback.freeram + fallback.bufferram));
    m_virtualMemory = meminfo.swapTotal.value_or(fromFallback(fallback.totalswap));
}

} // namespace tabulon
