// Copies of real Access files whose table header claims more rows than the
// table holds: how a table that libmdb reads short looks to the reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace tabulon::fixture {

struct ClaimedRows {
    std::size_t page;      // the table's definition page (Jet 4: 4096 bytes each)
    std::uint16_t columns; // checked, so that the page is the table meant
    std::uint32_t rows;    // what the page says now, checked too
    std::uint32_t claimed; // what the copy's page says
};

// Returns false (and leaves no copy) when the page is not the table described.
bool copyClaimingRows(const std::filesystem::path& from, const std::filesystem::path& to,
                      const ClaimedRows& claim);

// Table1 of testV2000.mdb (2 rows) and MSysQueries of queryTestV2000.mdb
// (whose stored count, 82, already lags behind its rows, as Access lets it).
inline constexpr ClaimedRows kShortTable1{24, 9, 2, 5};
inline constexpr ClaimedRows kShortQueryTable{4, 8, 82, 500};

} // namespace tabulon::fixture
