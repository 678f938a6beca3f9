// Text as Jet 4 and ACE store it: UTF-16LE, or "compressed" when the bytes
// start with FF FE (then runs of one byte per character alternate with runs of
// UTF-16, a zero byte switching between them). Decoded here rather than by
// libmdb so that characters outside the Basic Multilingual Plane survive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tabulon::jetfile {

// UTF-16LE to UTF-8; a lone surrogate becomes U+FFFD, an odd last byte is dropped.
std::string utf16leToUtf8(const std::uint8_t* data, std::size_t size);

// A Jet 4 / ACE text or memo value, compressed or not, to UTF-8.
std::string decodeJet4Text(const std::uint8_t* data, std::size_t size);

} // namespace tabulon::jetfile
