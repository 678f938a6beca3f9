/*
 * Runs the tabulon-jetread helper as a child process and turns its outcome into success or a
 * JetError. runHelper forks; execChild moves the pipe's write end to descriptor 3, sends stdio to
 * /dev/null, closes other descriptors, caps memory and core dumps, and execs the helper. The
 * parent reads newline-ended lines (TOTAL, PROGRESS, ERROR, DONE) into a ProtocolState through
 * parseLine. It polls in 100 ms ticks, so it can report progress, honour cancellation and notice a
 * stall or, under AddressSanitizer, memory growth. Child kills and reaps the helper on any exit
 * path. The wait status and protocol state then choose the error, and every failure removes the
 * output.
 */
#include "core/data/jetfile/HelperProcess.h"

#include "core/base/JetError.h"
#include "core/data/engine/FileStart.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer, memory is watched by resident size instead of RLIMIT_AS.
#define TABULON_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TABULON_ASAN 1
#endif
#endif

namespace tabulon::jetfile {

namespace {

// The descriptor the helper is told to write to with --progress-fd; 3 is the first number after
// stdio.
constexpr int kProtocolFd = 3;
// The poll timeout, which sets how often progress, stall and memory checks run while the helper is
// silent.
constexpr int kTickMs = 100;

JetError damaged(const std::string& path, const std::string& why) {
    return JetError::make(JetErrorCode::CannotOpenDatabase, path + " (" + why + ")", "DBEngine");
}

// Kills and reaps the child on every way out.
class Child {
public:
    explicit Child(pid_t pid) : m_pid(pid) {}
    // m_pid above 0 means the child is not yet reaped; exited() and reap() set it to -1, so it is
    // never waited for twice.
    ~Child() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            reap();
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return m_pid; }
    // The wait status once exited, without blocking.
    std::optional<int> exited() {
        int status = 0;
        // WNOHANG returns 0 while the child still runs.
        pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            m_pid = -1;
            return status;
        }
        return std::nullopt;
    }
    int reap() {
        int status = 0;
        // Retries only when a signal interrupts the wait.
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        return status;
    }
    void killNow() {
        // Leaves m_pid set, so reap() still has to follow.
        if (m_pid > 0) kill(m_pid, SIGKILL);
    }

private:
    pid_t m_pid;
};

std::uint64_t residentBytes(pid_t pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    std::uint64_t size = 0, resident = 0;
    statm >> size >> resident;
    // The second field of statm is resident pages, multiplied here by the page size. An unreadable
    // file gives 0.
    return resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

[[noreturn]] void execChild(int writeFd, const std::vector<char*>& argv, std::uint64_t memory,
                            pid_t parent) {
    // Only async-signal-safe calls from here on.
    // The reader dies with the thread that started it, which waits in
    // runHelper until the reader ends; a parent that died before this line
    // has already handed the child to another process.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
    // dup2 onto the same number would keep O_CLOEXEC, so the flag is cleared directly. A dup2 to a
    // new number gives a descriptor without it.
    if (writeFd == kProtocolFd) {
        fcntl(writeFd, F_SETFD, 0);
    } else if (dup2(writeFd, kProtocolFd) < 0) {
        _exit(127);
    }
    // If /dev/null cannot be opened, stdio stays inherited.
    int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
    }
#ifdef SYS_close_range
    // Descriptors above 3 inherited from the parent are closed so the helper holds none of them.
    // Without close_range, the loop closes the numbers up to 1024.
    syscall(SYS_close_range, kProtocolFd + 1, ~0U, 0);
#else
    for (int fd = kProtocolFd + 1; fd < 1024; ++fd)
        close(fd);
#endif
#ifndef TABULON_ASAN
    rlimit limit{memory, memory};
    // Failure of setrlimit is ignored.
    setrlimit(RLIMIT_AS, &limit);
#else
    (void)memory; // the sanitizer reserves terabytes of address space; watched by size instead
#endif
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    execv(argv[0], argv.data());
    // Reached only when exec fails. The parent then sees exit 127 with no DONE and reports that
    // the reader did not finish.
    _exit(127);
}

bool isSqliteFile(const std::string& path) {
    char header[16];
    // Checks the 16-byte SQLite header, including the literal's terminating NUL.
    return engine::readFileStart(path, header, sizeof header) == sizeof header &&
           std::memcmp(header, "SQLite format 3", 16) == 0;
}

// Filled by parseLine. errorCode 0 means no ERROR line was received, and garbage marks any
// malformed line.
struct ProtocolState {
    std::string table;
    long long rows = 0, total = 0;
    bool done = false;
    int errorCode = 0;
    std::string errorText;
    bool garbage = false;
};

void parseLine(const std::string& line, ProtocolState& s) {
    auto number = [](const std::string& text, long long& out) {
        // Digits only, at most 18, so stoll cannot overflow, and a sign makes the line garbage.
        if (text.empty() || text.size() > 18) return false;
        for (char c : text)
            if (c < '0' || c > '9') return false;
        out = std::stoll(text);
        return true;
    };
    if (line == "DONE") {
        s.done = true;
    } else if (line.rfind("TOTAL ", 0) == 0) {
        if (!number(line.substr(6), s.total)) s.garbage = true;
    } else if (line.rfind("PROGRESS ", 0) == 0) {
        const auto lastSpace = line.rfind(' ');
        if (lastSpace <= 9 || !number(line.substr(lastSpace + 1), s.rows)) {
            s.garbage = true;
            return;
        }
        s.table = line.substr(9, lastSpace - 9);
    } else if (line.rfind("ERROR ", 0) == 0) {
        // "ERROR <code> <text>": the code must be digits, and the rest of the line is the text.
        const auto space = line.find(' ', 6);
        long long code = 0;
        if (space == std::string::npos || !number(line.substr(6, space - 6), code)) {
            s.garbage = true;
            return;
        }
        s.errorCode = static_cast<int>(code);
        s.errorText = line.substr(space + 1);
    } else {
        // An unknown line ends the run as garbage.
        s.garbage = true;
    }
}

} // namespace

void runHelper(const std::string& helperPath, const std::string& input, const std::string& output,
               const ProgressCallback& progress, const HelperLimits& limits) {
    std::error_code ec;
    // Used on every failure path below, so nothing half-written is left at output.
    auto removeOutput = [&] { std::filesystem::remove(output, ec); };
    if (access(helperPath.c_str(), X_OK) != 0)
        throw JetError::make(JetErrorCode::CannotOpenDatabase,
                             input + " (the Access file reader " + helperPath +
                                 " is missing; reinstall Tabulon)",
                             "DBEngine");

    int fds[2];
    // Both ends are close-on-exec, so children forked elsewhere in the process do not inherit
    // them; execChild makes the write end inheritable as descriptor 3.
    if (pipe2(fds, O_CLOEXEC) != 0) throw damaged(input, "cannot start the Access file reader");
    std::string fdText = std::to_string(kProtocolFd);
    std::vector<std::string> args = {helperPath, input, output, "--progress-fd", fdText};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // Taken before fork, so the child can tell whether it was already handed to another parent.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        throw damaged(input, "cannot start the Access file reader");
    }
    if (pid == 0) execChild(fds[1], argv, limits.memoryBytes, parent);
    // The parent's write end must be closed, or read() would never see EOF after the helper exits.
    close(fds[1]);
    // Wrapped at once, so any later throw kills and reaps the helper.
    Child child(pid);
    const int readFd = fds[0];

    ProtocolState state;
    std::string buffer;
    bool eof = false, cancelled = false;
    std::string failure;
    auto lastLine = std::chrono::steady_clock::now();
    while (!eof) {
        pollfd p{readFd, POLLIN, 0};
        int r = poll(&p, 1, kTickMs);
        // An interrupted poll simply goes round again.
        if (r < 0 && errno != EINTR) {
            failure = "lost contact with the Access file reader";
            break;
        }
        if (r > 0) {
            char chunk[4096];
            ssize_t n = read(readFd, chunk, sizeof chunk);
            if (n <= 0) {
                // 0 bytes means EOF. A read error other than EINTR is treated as EOF as well.
                eof = (n == 0 || errno != EINTR);
            } else {
                buffer.append(chunk, static_cast<size_t>(n));
                size_t nl;
                // Complete lines are parsed; a partial line stays in the buffer. Only a complete
                // line resets the stall clock.
                while ((nl = buffer.find('\n')) != std::string::npos) {
                    parseLine(buffer.substr(0, nl), state);
                    buffer.erase(0, nl + 1);
                    lastLine = std::chrono::steady_clock::now();
                }
                // More than 64 KiB with no newline counts as garbage.
                if (buffer.size() > 65536) state.garbage = true;
            }
        }
        if (state.garbage) {
            failure = "the Access file reader answered with garbage";
            break;
        }
        // Called on every tick, even without new data. A false return cancels the run.
        if (progress && !progress(state.table, state.rows, state.total)) {
            cancelled = true;
            break;
        }
        if (std::chrono::steady_clock::now() - lastLine >
            std::chrono::seconds(limits.stallSeconds)) {
            failure = "the Access file reader stopped making progress";
            break;
        }
#ifdef TABULON_ASAN
        if (residentBytes(child.pid()) > limits.memoryBytes) {
            failure = "the Access file reader used too much memory";
            break;
        }
#else
        (void)residentBytes;
#endif
    }
    // Closed before waiting. A helper still writing then gets EPIPE instead of blocking on a full
    // pipe.
    close(readFd);
    int status = 0;
    if (eof) {
        // The reader closed its end: it is exiting, or hangs on its way out.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(limits.stallSeconds);
        std::optional<int> ended;
        // Waits up to stallSeconds, checking every 5 ms, then kills the helper.
        while (!(ended = child.exited()) && std::chrono::steady_clock::now() < deadline)
            usleep(5000);
        if (ended) {
            status = *ended;
        } else {
            child.killNow();
            child.reap();
            failure = "the Access file reader did not exit";
        }
    } else {
        // Every early break kills the helper before reaping it.
        child.killNow();
        status = child.reap();
    }

    // Checked in this order: cancellation, failures seen here, errors the helper reported, a
    // signal, and finally the exit status and output.
    if (cancelled) {
        removeOutput();
        throw JetError::make(JetErrorCode::Cancelled, "", "DBEngine");
    }
    if (!failure.empty()) {
        removeOutput();
        throw damaged(input, failure);
    }
    if (state.errorCode == static_cast<int>(JetErrorCode::NotValidPassword)) {
        removeOutput();
        throw JetError::make(JetErrorCode::NotValidPassword, input, "DBEngine");
    }
    const auto reported = static_cast<JetErrorCode>(state.errorCode);
    // The helper's disk, open and read-only errors are reported as a DiskError naming the output
    // folder.
    if (reported == JetErrorCode::DiskError || reported == JetErrorCode::CannotOpenFile ||
        reported == JetErrorCode::ReadOnly) {
        // The reader reads its input through its own checks; these come from
        // writing the copy, so they are about the copy's folder, not the input.
        removeOutput();
        const std::string folder = std::filesystem::path(output).parent_path().string();
        throw JetError::make(JetErrorCode::DiskError,
                             folder + " (the converted copy of " + input +
                                 " cannot be written there: " + state.errorText +
                                 "; free some space or make the folder writable)",
                             "DBEngine");
    }
    // Any other reported code becomes CannotOpenDatabase carrying the helper's text.
    if (state.errorCode != 0) {
        removeOutput();
        // The reader sends the detail of what it met; the wording is ours.
        throw JetError::make(JetErrorCode::CannotOpenDatabase, state.errorText, "DBEngine");
    }
    if (WIFSIGNALED(status)) {
        removeOutput();
        throw damaged(input, "the Access file reader crashed (signal " +
                                 std::to_string(WTERMSIG(status)) + ")");
    }
    // Success needs all of these: exit 0, a DONE line and an output that starts with the SQLite
    // header. An exit 0 without DONE still fails.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !state.done || !isSqliteFile(output)) {
        removeOutput();
        throw damaged(input, "the Access file reader did not finish");
    }
}

} // namespace tabulon::jetfile
