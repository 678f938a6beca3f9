// Statements translated per second over a corpus of realistic statements:
// the program's own criteria, table browsing and typical user queries.
#include "../tests/core/jetsql/FakeSchema.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

namespace {

// Ten string_view literals, so building the inputs allocates nothing inside the timed loops.
constexpr std::array<std::string_view, 10> kCorpus = {
    "Select * From People Where  ([People].[Name] like '*ann*') ;",
    "Select * From People Where  ([People].[Name] = 'ann')  and ([People].[Age] > 30) ;",
    "Select * From People Where  (cstr(DateValue([People].[Born])) not like '*1/2/1990*') ;",
    "Select  *  From [People]  Where  ([People].[Born] = #1/2/1990#) ;",
    "Select * from Lists where lType Like'*database*' ORDER BY ID DESC;",
    "SELECT p.Name, Sum(o.Amount) AS Total FROM (People AS p INNER JOIN Orders AS o ON p.ID = "
    "o.PersonID) LEFT JOIN [Order Details] d ON o.ID = d.OrderID WHERE o.Date Between #1/1/2020# "
    "And #12/31/2020# GROUP BY p.Name HAVING Sum(o.Amount) > 10 ORDER BY p.Name DESC",
    "PARAMETERS [Min age] Long; SELECT TOP 10 IIf(Age > [Min age], 'old', Nz(Name, '?')) & '!' "
    "AS Label FROM People WHERE ID In (SELECT PersonID FROM Orders) ORDER BY Age",
    "SELECT Name FROM People UNION SELECT Name FROM AdultOrders ORDER BY Name",
    "UPDATE People SET Age = Age + 1, Name = UCase(Name) WHERE Born < #1/1/1950#",
    "INSERT INTO Orders (ID, PersonID, Name, Amount, Date) VALUES (1, 2, 'pen', 2.5, Now())",
};

// Every iteration translates all ten statements. DoNotOptimize keeps each result from being
// discarded, and items are iterations times ten, so items per second reads as statements per
// second.
void translateCorpus(benchmark::State& state) {
    const tabulon::jetsql::testing::FakeSchema schema;
    for (auto _ : state)
        for (auto sql : kCorpus)
            benchmark::DoNotOptimize(tabulon::jetsql::translate(sql, schema));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kCorpus.size()));
}
BENCHMARK(translateCorpus);

// Times kCorpus[1] alone, the two-condition bracketed criteria statement. With one item per
// iteration, its rate compares directly with the corpus average.
void translateGeneratedCriteria(benchmark::State& state) {
    const tabulon::jetsql::testing::FakeSchema schema;
    for (auto _ : state)
        benchmark::DoNotOptimize(tabulon::jetsql::translate(kCorpus[1], schema));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(translateGeneratedCriteria);

} // namespace

BENCHMARK_MAIN();
