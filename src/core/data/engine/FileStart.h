// Reading the first bytes of a file that an SQLite connection of this process
// may hold open.
//
// Closing any descriptor on a file releases every POSIX lock the process
// holds on it, SQLite's included; another process may then delete a live
// -wal and -shm under our connections. SQLite's own file layer keeps such a
// descriptor open until its connections let go, so these reads go through it.
#pragma once

#include <cstddef>
#include <string>

namespace tabulon::engine {

// Reads up to size bytes from the start of the regular file at path into
// buffer and returns how many were read; 0 when the file cannot be read.
std::size_t readFileStart(const std::string& path, char* buffer, std::size_t size);

// Throws the JetError that names why path cannot be read as a database file:
// missing, a loop of symbolic links, no permission, or not a regular file (a
// pipe or a device would block or never end). Returns when it is a regular file.
void requireRegularFile(const std::string& path);

} // namespace tabulon::engine
