// A folder under the system's temporary directory, removed with its contents
// when the test ends.
#pragma once

#include <filesystem>
#include <string>

namespace tabulon::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// The folder of real Access files shared with the project, or empty when it
// is absent (tests that need it skip).
std::filesystem::path testDataDir();

// The build folder, where tools such as tabulon-sql are.
std::filesystem::path binaryDir();

} // namespace tabulon::test
