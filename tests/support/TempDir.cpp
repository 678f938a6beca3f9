/*
 * Makes a unique folder under the temporary directory with mkdtemp, which replaces the six X in
 * place. The folder is removed recursively on destruction, and the file also gives the test data
 * folder and the build folder.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace tabulon::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tabulon-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}

std::filesystem::path testDataDir() {
    std::filesystem::path dir = TABULON_TESTDATA_DIR;
    std::error_code ec;
    return std::filesystem::is_directory(dir, ec) ? dir : std::filesystem::path{};
}

std::filesystem::path binaryDir() {
    return TABULON_BINARY_DIR;
}

} // namespace tabulon::test
