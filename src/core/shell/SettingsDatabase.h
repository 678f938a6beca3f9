// The settings database Tabulon.mdb: where it lives and how a missing one is
// made. An existing file is never altered here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tabulon {

// Where Tabulon.mdb lives: in programDir when that folder can be written,
// else in $XDG_DATA_HOME/tabulon (or ~/.local/share/tabulon), which is
// created. Computed once at start-up into g_databaseName.
std::string settingsDatabasePath(const std::string& programDir);

// When path does not exist, creates a complete settings database there: the
// tables CTL, Lists, Operators and SQL, the stored queries "get control" and
// "Temp01", the defaults record naming the sample database, and the operator
// rows. The file appears whole or not at all. Also writes the sample database
// at sampleDatabasePath when that is missing. Throws JetError on failure.
void ensureSettingsDatabase(const std::string& path, const std::string& sampleDatabasePath);

// The rows of the Operators table of a new settings database.
struct OperatorRow {
    std::string type;
    std::string op;
};
const std::vector<OperatorRow>& defaultOperatorRows();

} // namespace tabulon
