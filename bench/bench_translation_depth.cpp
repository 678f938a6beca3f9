// Translation time and output size against nesting depth for the three shapes
// whose SQLite text once doubled per level: aliases built on the previous
// alias, nested TOP n PERCENT, and stored queries that read the one before
// twice. Both counters must grow in step with the depth, not faster.
#include "core/data/jetsql/Translator.h"

#include "../tests/core/jetsql/FakeSchema.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <map>
#include <optional>
#include <string>

namespace {

using tabulon::jetsql::SchemaQuery;
using tabulon::jetsql::translate;

// People from the shared schema, plus stored queries D0..Dn where each reads
// the one before twice.
class DoublingSchema : public tabulon::jetsql::testing::FakeSchema {
public:
    explicit DoublingSchema(int levels) {
        m_doubling["d0"] = "SELECT ID, Age FROM People";
        for (int i = 1; i <= levels; ++i) {
            const std::string prev = "D" + std::to_string(i - 1);
            m_doubling["d" + std::to_string(i)] = "SELECT a.ID, b.Age FROM " + prev +
                                                  " AS a INNER JOIN " + prev +
                                                  " AS b ON a.ID = b.ID";
        }
    }
    std::optional<SchemaQuery> findQuery(std::string_view name) const override {
        std::string key(name);
        for (auto& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (auto it = m_doubling.find(key); it != m_doubling.end())
            return SchemaQuery{std::string(name), it->second};
        return FakeSchema::findQuery(name);
    }

private:
    std::map<std::string, std::string> m_doubling;
};

// Each alias uses the previous one once; the text it replaces grows with it.
std::string aliasChain(int depth) {
    std::string sql = "SELECT Age AS a0";
    for (int i = 1; i <= depth; ++i)
        sql += ", a" + std::to_string(i - 1) + " * 2 AS a" + std::to_string(i);
    return sql + " FROM People";
}

std::string nestedTopPercent(int depth) {
    std::string sql = "SELECT Age FROM People";
    for (int i = 0; i < depth; ++i)
        sql = "SELECT TOP 50 PERCENT Age FROM (" + sql + ") ORDER BY Age";
    return sql;
}

void report(benchmark::State& state, const std::string& input, std::size_t output) {
    state.counters["input bytes"] = static_cast<double>(input.size());
    state.counters["output bytes"] = static_cast<double>(output);
}

void aliases(benchmark::State& state) {
    const tabulon::jetsql::testing::FakeSchema schema;
    const std::string sql = aliasChain(static_cast<int>(state.range(0)));
    std::size_t size = 0;
    for (auto _ : state)
        size = translate(sql, schema).sql.size();
    report(state, sql, size);
}
BENCHMARK(aliases)->DenseRange(8, 64, 8);

void topPercent(benchmark::State& state) {
    const tabulon::jetsql::testing::FakeSchema schema;
    const std::string sql = nestedTopPercent(static_cast<int>(state.range(0)));
    std::size_t size = 0;
    for (auto _ : state)
        size = translate(sql, schema).sql.size();
    report(state, sql, size);
}
BENCHMARK(topPercent)->DenseRange(4, 40, 4);

void storedQueriesReadTwice(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    const DoublingSchema schema(depth);
    const std::string sql = "SELECT * FROM D" + std::to_string(depth);
    std::size_t size = 0;
    for (auto _ : state)
        size = translate(sql, schema).sql.size();
    report(state, sql, size);
}
// Past 13 levels the expanded reads (2^levels tables) pass the bound: 3360.
BENCHMARK(storedQueriesReadTwice)->DenseRange(2, 12, 2);

} // namespace

BENCHMARK_MAIN();
