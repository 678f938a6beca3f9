// The probes against the same facts read here by other means, and the readers
// of os-release, cpuinfo and meminfo on contents this machine may not have.
#include "core/sysinfo/LinuxSources.h"
#include "core/sysinfo/MemoryCls.h"
#include "core/sysinfo/ProcessorCls.h"
#include "core/sysinfo/SystemCls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sys/utsname.h>
#include <unistd.h>

namespace tabulon {
namespace {

// The value of one "KEY=..." line of os-release, read the plain way.
std::string osReleaseValue(const std::string& key) {
    // Falls back to /usr/lib/os-release when /etc has none. Only one outer pair of quotes is
    // stripped, with no escape handling.
    std::ifstream in("/etc/os-release");
    if (!in) in.open("/usr/lib/os-release");
    std::string line;
    while (std::getline(in, line)) {
        // The prefix test includes the "=", so a key never matches a longer key that starts with
        // it.
        if (line.rfind(key + "=", 0) != 0) continue;
        std::string value = line.substr(key.size() + 1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

// "MemTotal:  16318480 kB" in bytes.
std::uint64_t meminfoBytes(const std::string& key) {
    std::ifstream in("/proc/meminfo");
    std::string name, unit;
    std::uint64_t kb = 0;
    // The name and number are read, then the rest of the line (the unit) is consumed. kB times
    // 1024, e.g. 16318480 kB is 16710123520 bytes. A missing key gives 0.
    while (in >> name >> kb) {
        std::getline(in, unit);
        if (name == key + ":") return kb * 1024;
    }
    return 0;
}

TEST(SystemCls, MatchesTheSystemsOwnFacts) {
    const SystemCls system;
    utsname uts{};
    ASSERT_EQ(uname(&uts), 0);
    std::string pretty = osReleaseValue("PRETTY_NAME");
    // With no PRETTY_NAME, the operating system is the kernel's sysname.
    EXPECT_EQ(system.OperatingSystem(), pretty.empty() ? std::string(uts.sysname) : pretty);
    // Version and Build rejoin with a dot into the uname release, and Version holds exactly one
    // dot.
    const std::string rejoined =
        system.Build().empty() ? system.Version() : system.Version() + "." + system.Build();
    EXPECT_EQ(rejoined, std::string(uts.release));
    EXPECT_EQ(std::count(system.Version().begin(), system.Version().end(), '.'), 1);
    EXPECT_FALSE(system.ServicePack().empty());

    char host[256] = {};
    // The zeroed buffer, one byte short, keeps the name terminated.
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(system.ComputerName(), host);
    if (const char* home = std::getenv("HOME"); home && *home) {
        EXPECT_EQ(system.WindowsPath(), home);
    }
    // The test program's own folder.
    char exe[4096] = {};
    // readlink does not terminate its output; the zeroed buffer, one byte short, does.
    // WindowsSystemPath must equal the folder part of this path.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    const std::string exePath(exe);
    EXPECT_EQ(system.WindowsSystemPath(), exePath.substr(0, exePath.rfind('/')));
    EXPECT_FALSE(system.UserName().empty());
}

TEST(SystemCls, ExitCommandsGoOnlyToTheRequester) {
    std::vector<ExitAction> asked;
    bool answer = true;
    // The requester records each action and returns the current answer, which each exit method
    // passes back; setting answer to false makes Reboot report refusal.
    SystemCls system([&](ExitAction a) {
        asked.push_back(a);
        return answer;
    });
    EXPECT_TRUE(system.Logoff());
    EXPECT_TRUE(system.Shutdown());
    answer = false; // refused
    EXPECT_FALSE(system.Reboot());
    EXPECT_EQ(asked, (std::vector{ExitAction::Logoff, ExitAction::Shutdown, ExitAction::Reboot}));

    SystemCls nobody; // nothing to carry it out: plainly not done
    // With no requester, an exit command reports false.
    EXPECT_FALSE(nobody.Shutdown());
}

TEST(ProcessorCls, CountsTheProcessorsOnlineAndNamesOne) {
    const ProcessorCls processor;
    EXPECT_EQ(processor.Processors(), sysconf(_SC_NPROCESSORS_ONLN));
    EXPECT_FALSE(processor.Processor().empty());
}

TEST(MemoryCls, CountsInSixtyFourBits) {
    const MemoryCls memory;
    EXPECT_EQ(memory.Memory(), meminfoBytes("MemTotal"));
    EXPECT_EQ(memory.VirtualMemory(), meminfoBytes("SwapTotal"));
    // Available memory moves between two reads; it stays within the total.
    EXPECT_GT(memory.AvailableMemory(), 0u);
    // Available memory changes between reads, so it is bounded rather than compared with meminfo.
    EXPECT_LE(memory.AvailableMemory(), memory.Memory());
}

TEST(LinuxSources, OsReleaseQuotingAndComments) {
    // The comment, blank line, line without "=" and line with an empty key are dropped. Single and
    // double quotes are stripped, and backslash escapes inside double quotes are undone, leaving 4
    // entries.
    const auto values = sysinfo::parseOsRelease("# comment\n"
                                                "NAME=\"Debian GNU/Linux\"\n"
                                                "ID=debian\n"
                                                "VERSION='12 (bookworm)'\n"
                                                "PRETTY_NAME=\"A \\\"quoted\\\" \\\\ name\"\n"
                                                "\n"
                                                "broken line\n"
                                                "=nokey\n");
    EXPECT_EQ(values.at("NAME"), "Debian GNU/Linux");
    EXPECT_EQ(values.at("ID"), "debian");
    EXPECT_EQ(values.at("VERSION"), "12 (bookworm)");
    EXPECT_EQ(values.at("PRETTY_NAME"), "A \"quoted\" \\ name");
    EXPECT_EQ(values.size(), 4u);
}

TEST(LinuxSources, KernelReleaseSplitsAfterMinor) {
    struct Case {
        std::string release, version, build;
    };
    // The split comes after the second number: "6.1.0-18-amd64" gives 6.1 and 0-18-amd64. No third
    // part leaves the build empty.
    const Case cases[] = {
        {"6.1.0-18-amd64", "6.1", "0-18-amd64"},
        {"5.15.153.1-microsoft-standard-WSL2", "5.15", "153.1-microsoft-standard-WSL2"},
        {"6.8", "6.8", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const auto r = sysinfo::splitKernelRelease(c.release);
        EXPECT_EQ(r.version, c.version) << c.release;
        EXPECT_EQ(r.build, c.build) << c.release;
    }
}

TEST(LinuxSources, ProcessorModelOnSeveralArchitectures) {
    struct Case {
        const char* cpuinfo;
        const char* model;
    };
    // The model comes from the first block's "model name", otherwise "Model", "cpu" or "isa"; with
    // none of these it is empty.
    const Case cases[] = {
        {"processor\t: 0\nvendor_id\t: GenuineIntel\nmodel\t\t: 85\n"
         "model name\t: Intel(R) Xeon(R) CPU @ 2.20GHz\n\nprocessor\t: 1\n"
         "model name\t: Other\n",
         "Intel(R) Xeon(R) CPU @ 2.20GHz"}, // x86: the first block's model name
        {"processor\t: 0\nBogoMIPS\t: 108.00\nCPU part\t: 0xd08\n\n"
         "Hardware\t: BCM2835\nModel\t\t: Raspberry Pi 4 Model B Rev 1.4\n",
         "Raspberry Pi 4 Model B Rev 1.4"}, // ARM
        {"processor\t: 0\ncpu\t\t: POWER9 (raw), altivec supported\n",
         "POWER9 (raw), altivec supported"},                                  // POWER
        {"processor\t: 0\nhart\t\t: 0\nisa\t\t: rv64imafdc\n", "rv64imafdc"}, // RISC-V
        {"processor\t: 0\nBogoMIPS\t: 50.00\n", ""},                          // none named
    };
    for (const Case& c : cases)
        EXPECT_EQ(sysinfo::processorModel(c.cpuinfo), c.model);
}

TEST(LinuxSources, MeminfoKilobytesBecomeBytesBeyond32Bits) {
    const auto facts = sysinfo::parseMeminfo("MemTotal:       65776300 kB\n"
                                             "MemFree:         1000000 kB\n"
                                             "SwapTotal:             0 kB\n");
    // 65776300 × 1024 = 67354931200 bytes, past 2^32. With no MemAvailable line, available stays
    // unset.
    EXPECT_EQ(facts.total, 65776300ull * 1024); // 62.7 GiB
    EXPECT_FALSE(facts.available.has_value());  // older kernels: the caller falls back
    EXPECT_EQ(facts.swapTotal, 0u);
}

} // namespace
} // namespace tabulon
