// The entry point, as DAO's DBEngine: opens and creates databases.
//
// OpenDatabase reads the first bytes of the file. An SQLite header means a
// native database, opened shared and writable (two windows or two processes
// on one file work; a busy file is waited for, then fails with 3218). A Jet or
// ACE header ("Standard Jet DB" / "Standard ACE DB" at offset 4) is an Access
// file, opened read-only through a native copy when a reader is installed
// (see setAccessFileOpener), else fails naming its format. Anything else is
// 3343; a missing file is 3024.
#pragma once

#include "core/data/engine/Database.h"

#include <functional>
#include <memory>
#include <string>

namespace tabulon::engine {

enum class FileFormat { Missing, Native, Jet3, Jet4, Ace, Unknown };

// Turns an Access file into the path of a native copy to open read-only, or
// throws JetError. Installed by the program that has a reader (jetfile/).
using AccessFileOpener = std::function<std::string(const std::string& path, FileFormat format)>;

class DBEngine {
public:
    static FileFormat DetectFormat(const std::string& path);

    static std::shared_ptr<Database> OpenDatabase(const std::string& path, bool readOnly = false);

    // Makes an empty native database with its catalog tables; 3204 when the
    // path is taken, 3044 when its folder does not exist.
    static std::shared_ptr<Database> CreateDatabase(const std::string& path);

    static void setAccessFileOpener(AccessFileOpener opener);

    // Milliseconds a busy database is waited for before 3218.
    static void setBusyTimeout(int milliseconds);
};

} // namespace tabulon::engine
