// Opens real Access files: converts them with the tabulon-jetread helper into
// a native copy in the user's cache folder and hands that copy to the engine,
// which opens it read-only. A copy is reused while the Access file's path,
// size and modification time are unchanged; a new conversion replaces it.
#pragma once

#include "core/data/jetfile/HelperProcess.h"

#include <string>

namespace tabulon::jetfile {

// $XDG_CACHE_HOME/tabulon, else ~/.cache/tabulon.
std::string cacheFolder();

// tabulon-jetread for programs in programFolder: beside them (a build
// folder), else in the installed place (libexec/tabulon beside bin). The
// first when neither exists, so the error names it.
std::string helperPathFor(const std::string& programFolder);

// helperPathFor the folder of the running program.
std::string defaultHelperPath();

// The cache path for the Access file as it is now (stat'ed); throws JetError
// 3024 when it does not exist.
std::string cachePathFor(const std::string& accessFile);

// The native copy of an Access file, converted now unless the cache holds a
// current one. Nothing half-made is ever left in the cache. Throws JetError.
std::string openAccessFileCopy(const std::string& helperPath, const std::string& accessFile,
                               const ProgressCallback& progress, const HelperLimits& limits = {});

// Writes a native copy of an Access file at output (which must not exist):
// the cached copy when current, else a new conversion. Throws JetError.
void convertAccessFile(const std::string& helperPath, const std::string& accessFile,
                       const std::string& output, const ProgressCallback& progress);

// Lets engine::DBEngine::OpenDatabase open Access files through the cache.
// An empty helperPath means defaultHelperPath().
void installAccessFileOpener(std::string helperPath, ProgressCallback progress);

} // namespace tabulon::jetfile
