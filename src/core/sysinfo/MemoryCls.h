// Memory sizes in bytes, read once when the object is made. Counted in 64
// bits: machines have more than the 2 GiB a 32-bit count can hold.
#pragma once

#include <cstdint>

namespace tabulon {

class MemoryCls {
public:
    MemoryCls();

    std::uint64_t Memory() const { return m_memory; }
    // What can be had without swapping (MemAvailable), not merely unused.
    std::uint64_t AvailableMemory() const { return m_availableMemory; }
    // The swap space: the paging file of this system.
    std::uint64_t VirtualMemory() const { return m_virtualMemory; }

private:
    std::uint64_t m_memory = 0;
    std::uint64_t m_availableMemory = 0;
    std::uint64_t m_virtualMemory = 0;
};

} // namespace tabulon
