/*
 * Reads and parses Linux system facts for the sysinfo probes. File reading returns empty text on
 * failure, and the parsers take text, so any contents can be tried: lines splits the text,
 * colonFields and parseOsRelease turn the lines into maps, and the processor and memory readers
 * look keys up in those maps. The folder and user lookups fall back between environment variables
 * and the password database, and return empty text when neither answers.
 */
#include "core/sysinfo/LinuxSources.h"

#include "core/base/AsciiText.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace tabulon::sysinfo {

namespace {

// Splits at each newline without copying. A trailing newline adds no empty last line, because the
// loop stops once the remaining text is empty, but blank inner lines are kept: "a\n\nb\n" gives
// "a", "", "b".
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        out.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return out;
}

// Single quotes are stripped with no escape handling. Double quotes also drop each backslash and
// keep the character after it, so "a\"b" inside double quotes becomes a"b. Text shorter than two
// characters, or not wrapped in a matching pair, is returned as it is.
std::string unquote(std::string_view value) {
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
        return std::string(value.substr(1, value.size() - 2));
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::string(value);
    std::string out;
    const std::string_view inner = value.substr(1, value.size() - 2);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        // A lone backslash at the very end has no character after it, so it is kept as a plain
        // backslash.
        if (inner[i] == '\\' && i + 1 < inner.size()) ++i;
        out.push_back(inner[i]);
    }
    return out;
}

// "key<blanks>: value" lines of /proc/cpuinfo and /proc/meminfo.
std::map<std::string, std::string, std::less<>> colonFields(std::string_view text) {
    std::map<std::string, std::string, std::less<>> fields;
    for (std::string_view line : lines(text)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        // The first processor's block decides; later ones repeat the keys.
        fields.emplace(std::string(trimAsciiSpace(line.substr(0, colon))),
                       std::string(trimAsciiSpace(line.substr(colon + 1))));
    }
    return fields;
}

// Reads only the leading decimal digits and stops at the first non-digit, so "16318160 kB" gives
// 16318160 × 1024 = 16709795840 bytes. A missing key, or a value that does not start with a digit,
// gives no value.
std::optional<std::uint64_t> kilobytes(const std::map<std::string, std::string, std::less<>>& f,
                                       std::string_view key) {
    const auto it = f.find(key);
    if (it == f.end()) return std::nullopt;
    std::uint64_t kb = 0;
    bool any = false;
    for (char c : it->second) {
        if (c < '0' || c > '9') break;
        kb = kb * 10 + static_cast<std::uint64_t>(c - '0');
        any = true;
    }
    if (!any) return std::nullopt;
    return kb * 1024;
}

const passwd* passwordEntry() {
    return getpwuid(geteuid());
}

} // namespace

std::string readTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::map<std::string, std::string> parseOsRelease(std::string_view text) {
    std::map<std::string, std::string> values;
    for (std::string_view line : lines(text)) {
        line = trimAsciiSpace(line);
        // Skips blank lines, # comments, lines without '=' and lines that start with '='. When a
        // key repeats, its last value wins.
        if (line.empty() || line.front() == '#') continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0) continue;
        values[std::string(line.substr(0, eq))] = unquote(line.substr(eq + 1));
    }
    return values;
}

std::map<std::string, std::string> readOsRelease() {
    std::string text = readTextFile("/etc/os-release");
    if (text.empty()) text = readTextFile("/usr/lib/os-release");
    return parseOsRelease(text);
}

// A release needs two dots to be split: "6.1.0-18-amd64" gives "6.1" and "0-18-amd64", while "6.1"
// or "6" comes back whole as the version with an empty build.
KernelRelease splitKernelRelease(std::string_view release) {
    const std::size_t firstDot = release.find('.');
    if (firstDot == std::string_view::npos) return {std::string(release), {}};
    const std::size_t secondDot = release.find('.', firstDot + 1);
    if (secondDot == std::string_view::npos) return {std::string(release), {}};
    return {std::string(release.substr(0, secondDot)), std::string(release.substr(secondDot + 1))};
}

std::string processorModel(std::string_view cpuinfo) {
    const auto fields = colonFields(cpuinfo);
    // x86 names the model; ARM, POWER, MIPS and RISC-V kernels use other keys.
    for (std::string_view key :
         {"model name", "Model", "cpu model", "Hardware", "cpu", "uarch", "Processor", "isa"}) {
        const auto it = fields.find(key);
        if (it != fields.end() && !it->second.empty()) return it->second;
    }
    return {};
}

MeminfoFacts parseMeminfo(std::string_view meminfo) {
    const auto fields = colonFields(meminfo);
    return {kilobytes(fields, "MemTotal"), kilobytes(fields, "MemAvailable"),
            kilobytes(fields, "SwapTotal")};
}

std::string programFolder() {
    std::vector<char> buffer(4096);
    // readlink writes no terminator, so the string is built from the returned length n. A failure
    // or an empty result gives empty text.
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return {};
    const std::string path(buffer.data(), static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    // A program that sits directly in the root folder gives "/", because a slash at 0 still keeps
    // one character. A path without any slash gives empty text.
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    const passwd* entry = passwordEntry();
    return entry && entry->pw_dir ? entry->pw_dir : std::string();
}

std::string userName() {
    // Unlike homeFolder, this looks in the password database first. USER, then LOGNAME, are used
    // only when the database has no entry or no name.
    if (const passwd* entry = passwordEntry(); entry && entry->pw_name) return entry->pw_name;
    for (const char* variable : {"USER", "LOGNAME"})
        if (const char* name = std::getenv(variable); name && *name) return name;
    return {};
}

} // namespace tabulon::sysinfo
