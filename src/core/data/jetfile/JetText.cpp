/*
 * Decodes Jet 4 text values into UTF-8. Both the plain UTF-16LE form and the compressed form are
 * first turned into a vector of 16-bit units, and unitsToUtf8 then pairs surrogates and encodes
 * each code point.
 */
#include "core/data/jetfile/JetText.h"

#include "core/base/Utf8.h"

#include <vector>

namespace tabulon::jetfile {

namespace {

// A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 + (0x3D <<
// 10) + 0x200 = 0x1F600. Any other surrogate, paired or not, becomes U+FFFD.
std::string unitsToUtf8(const std::vector<std::uint16_t>& units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            utf8::append(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            utf8::append(out, 0xFFFD);
        } else {
            utf8::append(out, u);
        }
    }
    return out;
}

} // namespace

std::string utf16leToUtf8(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint16_t> units(size / 2);
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<std::uint16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    return unitsToUtf8(units);
}

std::string decodeJet4Text(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || data[0] != 0xFF || data[1] != 0xFE) return utf16leToUtf8(data, size);

    std::vector<std::uint16_t> units;
    units.reserve(size);
    // Decoding starts in one-byte mode right after the FF FE marker. If a lone last byte is left
    // while in two-byte mode, decoding stops there and that byte is dropped.
    bool compressed = true;
    std::size_t i = 2;
    while (i < size) {
        if (data[i] == 0) {
            compressed = !compressed;
            ++i;
        } else if (compressed) {
            units.push_back(data[i]);
            ++i;
        } else if (i + 1 < size) {
            units.push_back(static_cast<std::uint16_t>(data[i] | (data[i + 1] << 8)));
            i += 2;
        } else {
            break;
        }
    }
    return unitsToUtf8(units);
}

} // namespace tabulon::jetfile
