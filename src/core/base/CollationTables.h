// The generated base letter tables behind the case-blind sort order
// (scripts/gen-collation).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tabulon::collation {

// Base of a combining mark: none, it is passed over.
constexpr std::uint32_t kIgnored = 0xFFFFFFFF;

// Folded code points first..last have the base letter base (or kIgnored).
struct BaseRange {
    std::uint32_t first;
    std::uint32_t last;
    std::uint32_t base;
};

// Base letter of the folded form of U+0000..U+024F, indexed by code point.
extern const std::uint16_t kLatinPrimary[];
constexpr char32_t kLatinPrimaryEnd = 0x250;

extern const BaseRange kBaseRanges[];
extern const std::size_t kBaseRangesSize;

} // namespace tabulon::collation
