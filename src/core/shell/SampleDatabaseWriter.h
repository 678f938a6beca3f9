// The sample database a new settings database names as its start-up database.
#pragma once

#include <string>

namespace tabulon {

// Writes the sample database at path (through the engine's sample writer).
void writeSampleDatabaseFile(const std::string& path);

} // namespace tabulon
