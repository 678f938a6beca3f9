// Feeds arbitrary bytes to the translator as one statement. Any outcome but
// a translation or a JetError (a crash, a hang, a leak, another exception)
// is a fault.
#include "../tests/core/jetsql/FakeSchema.h"
#include "core/base/JetError.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tabulon::jetsql::testing::FakeSchema schema;
    std::string_view sql(reinterpret_cast<const char*>(data), size);
    try {
        tabulon::jetsql::translate(sql, schema);
    } catch (const tabulon::JetError&) {
    }
    return 0;
}
