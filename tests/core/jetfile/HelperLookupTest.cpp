// The Access file reader is found beside the program in a build folder and
// in libexec/tabulon once installed.
#include "core/data/jetfile/AccessFileReader.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tabulon::test {

namespace fs = std::filesystem;

namespace {

void writeProgram(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n";
    fs::permissions(path, fs::perms::owner_all);
}

} // namespace

TEST(HelperLookupTest, BesideTheProgramFirstThenTheInstalledPlace) {
    TempDir dir;
    const fs::path bin = dir.path() / "usr/bin";
    fs::create_directories(bin);
    const std::string beside = (bin / "tabulon-jetread").string();
    EXPECT_EQ(jetfile::helperPathFor(bin.string()), beside) << "neither: the error names this one";

    const fs::path installed = dir.path() / "usr/libexec/tabulon/tabulon-jetread";
    writeProgram(installed);
    EXPECT_EQ(jetfile::helperPathFor(bin.string()), installed.string());

    writeProgram(beside);
    EXPECT_EQ(jetfile::helperPathFor(bin.string()), beside);
}

} // namespace tabulon::test
