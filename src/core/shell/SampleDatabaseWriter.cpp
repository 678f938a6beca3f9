/*
 * Writes the sample database through the engine's writer when that writer's header exists at build
 * time; otherwise every call throws a FileNotFound JetError naming the path.
 */
#include "core/shell/SampleDatabaseWriter.h"

#include "core/base/JetError.h"

#if __has_include("core/data/engine/SampleDatabase.h")
#include "core/data/engine/SampleDatabase.h"
#define TABULON_HAS_SAMPLE_DATABASE 1
#endif

namespace tabulon {

void writeSampleDatabaseFile(const std::string& path) {
#ifdef TABULON_HAS_SAMPLE_DATABASE
    engine::writeSampleDatabase(path);
#else
    throw JetError::make(JetErrorCode::FileNotFound,
                         "the sample database '" + path + "' is missing and cannot be written yet.",
                         "Tabulon");
#endif
}

} // namespace tabulon
