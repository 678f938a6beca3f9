// The generated case mapping tables behind CaseFold.cpp (scripts/gen-casefold).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tabulon::casefold {

// Maps first..last, every stride-th code point, to code point + delta.
struct CaseRange {
    std::uint32_t first;
    std::uint32_t last;
    std::int32_t delta;
    std::uint32_t stride;
};

extern const CaseRange kFoldRanges[];
extern const std::size_t kFoldRangesSize;
extern const CaseRange kUpperRanges[];
extern const std::size_t kUpperRangesSize;
extern const CaseRange kLowerRanges[];
extern const std::size_t kLowerRangesSize;

} // namespace tabulon::casefold
