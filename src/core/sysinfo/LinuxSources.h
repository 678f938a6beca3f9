// Where the probes read Linux's own facts: /etc/os-release, uname,
// /proc/cpuinfo and /proc/meminfo. The text readers are separate from the
// files so that unusual contents can be tried without such a machine.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tabulon::sysinfo {

// The whole file, or empty text when it cannot be read.
std::string readTextFile(const std::string& path);

// KEY=value lines; values may be quoted with " or ' (backslash escapes
// inside double quotes). Comments and malformed lines are passed over.
std::map<std::string, std::string> parseOsRelease(std::string_view text);
// /etc/os-release, or /usr/lib/os-release where the first is missing.
std::map<std::string, std::string> readOsRelease();

// A kernel release such as "6.1.0-18-amd64" read as version "6.1" (major and
// minor) and build "0-18-amd64" (whatever follows).
struct KernelRelease {
    std::string version;
    std::string build;
};
KernelRelease splitKernelRelease(std::string_view release);

// The processor's name as /proc/cpuinfo gives it ("model name" on x86, other
// keys elsewhere); empty when none is listed.
std::string processorModel(std::string_view cpuinfo);

// Byte counts from /proc/meminfo (which counts in kB); a missing key is absent.
struct MeminfoFacts {
    std::optional<std::uint64_t> total;
    std::optional<std::uint64_t> available;
    std::optional<std::uint64_t> swapTotal;
};
MeminfoFacts parseMeminfo(std::string_view meminfo);

// The folder holding the running program (from /proc/self/exe).
std::string programFolder();
// The user's home folder: $HOME, else the password database.
std::string homeFolder();
// The name of the user running the program, from the password database.
std::string userName();

} // namespace tabulon::sysinfo
