// The recent-database list kept in the Lists table of the settings database.
#pragma once

#include <string>
#include <vector>

namespace tabulon::ui {

// Records dbNameVar as the most recent database (unless it is empty), ranks
// every database row by its Tag, newest first, and returns the paths of the
// three newest. Engine errors go to the caller.
std::vector<std::string> recordRecentDatabase(const std::string& settingsDatabase,
                                              const std::string& dbNameVar);

} // namespace tabulon::ui
