/*
 * Copies a database file, then overwrites the stored row count on one table definition page. The
 * write happens only after the page's first two bytes, its column count and its current row count
 * all match the claim. Otherwise the copy is removed and false is returned.
 */
#include "support/ShortTableCopy.h"

#include <fstream>

namespace tabulon::fixture {
namespace {

constexpr std::size_t kJet4Page = 4096;
// Offsets in a Jet 4 table definition page.
constexpr std::size_t kRowCountAt = 16;
constexpr std::size_t kColumnCountAt = 45;

// Reads an unsigned little-endian value of up to 4 bytes, starting from the last byte: bytes 0x52
// 0x00 give 82.
std::uint32_t le(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

} // namespace

bool copyClaimingRows(const std::filesystem::path& from, const std::filesystem::path& to,
                      const ClaimedRows& claim) {
    std::filesystem::copy_file(from, to);
    std::fstream f(to, std::ios::in | std::ios::out | std::ios::binary);
    unsigned char head[48] = {};
    // Page numbers start at 0, so page 24 starts at byte 24 × 4096 = 98,304.
    f.seekg(static_cast<std::streamoff>(claim.page * kJet4Page));
    f.read(reinterpret_cast<char*>(head), sizeof head);
    const bool isTable = f && head[0] == 2 && head[1] == 1 &&
                         le(head + kColumnCountAt, 2) == claim.columns &&
                         le(head + kRowCountAt, 4) == claim.rows;
    if (!isTable) {
        f.close();
        std::filesystem::remove(to);
        return false;
    }
    unsigned char bytes[4];
    // The new count is written little-endian: 500 becomes 0xF4 0x01 0x00 0x00.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(claim.claimed >> (8 * i));
    f.seekp(static_cast<std::streamoff>(claim.page * kJet4Page + kRowCountAt));
    f.write(reinterpret_cast<const char*>(bytes), 4);
    return static_cast<bool>(f);
}

} // namespace tabulon::fixture
