// `tabulon-sql --convert FILE.mdb OUT`: writes the native copy of an Access
// file where the user asks, so that it can be edited in Tabulon.
#pragma once

#include <cstdio>
#include <string>

namespace tabulon::jetfile {

// Returns the process exit code; progress and errors go to messages.
int runConvertCommand(const std::string& accessFile, const std::string& output,
                      std::FILE* messages = stderr);

} // namespace tabulon::jetfile
