#include "core/shell/SettingsDatabase.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace tabulon {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSettingsFileName = "Tabulon.mdb";

bool isWritableFolder(const std::string& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_directory(dir, ec) && ::access(dir.c_str(), W_OK) == 0;
}

// An installed program's folder is shared by every user and managed by the
// package system; root can write it, but settings never belong there.
bool isSystemProgramFolder(const std::string& dir) {
    const fs::path path = fs::path(dir).lexically_normal();
    for (const char* system : {"/usr", "/bin", "/sbin", "/opt"}) {
        const fs::path folder(system);
        if (std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first ==
            folder.end())
            return true;
    }
    return false;
}

// The user's data folder for Tabulon, as the XDG base directory rules say.
fs::path userDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "tabulon";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "tabulon";
}

} // namespace

std::string settingsDatabasePath(const std::string& programDir) {
    if (isWritableFolder(programDir) && !isSystemProgramFolder(programDir))
        return (fs::path(programDir) / kSettingsFileName).string();
    fs::path folder = userDataFolder();
    std::error_code ec;
    fs::create_directories(folder, ec); // a failure shows when the file is opened
    return (folder / kSettingsFileName).string();
}

} // namespace tabulon
