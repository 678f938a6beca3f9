/*
 * Builds a fixed demonstration database at a new path: three tables and two indexes, rows drawn
 * from one seeded generator, then stored queries, document names and catalog settings.
 * writeSampleDatabase runs every step inside one immediate transaction, and any failure deletes
 * the file. The same Dice instance is passed through writePeople and then writeOrders, so the rows
 * depend on the exact order and number of draws. Adding, removing or reordering a draw changes
 * every value drawn after it.
 */
#include "core/data/engine/SampleDatabase.h"

#include "core/base/DaoType.h"
#include "core/base/JetDate.h"
#include "core/data/engine/Catalog.h"
#include "core/data/engine/DBEngine.h"
#include "core/data/engine/DatabaseImpl.h"
#include "core/data/engine/SqliteSupport.h"
#include "core/data/jetsql/NativeColumn.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tabulon::engine {

namespace {

// A small fixed generator: the sample must be the same on every machine.
class Dice {
public:
    // Each call advances a 64-bit linear congruential state and returns its top 31 bits, so the
    // result is always below 2^31.
    std::uint32_t next() {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(m_state >> 33);
    }
    // Maps a draw into 0 to n-1 by remainder. For example, below(12) gives 0 to 11.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    template <typename T, std::size_t N>
    const T& pick(const std::array<T, N>& items) {
        return items[static_cast<std::size_t>(below(static_cast<int>(N)))];
    }

private:
    // The fixed starting state is what makes each run write the same rows.
    std::uint64_t m_state = 20240229;
};

constexpr std::array<const char*, 24> kFirstNames = {
    "Ann",   "Anna",  "Joanne",   "Émile", "Zoë",    "Seán",   "Björn",  "François",
    "Maria", "John",  "Hannah",   "Peter", "Élodie", "Łukasz", "Søren",  "Nuño",
    "Grace", "Oscar", "Marianne", "Chloé", "Dmitri", "Aoife",  "Jürgen", "Ingrid"};
constexpr std::array<const char*, 20> kLastNames = {
    "O'Brien", "D'Arcy",  "Smith",  "Müller",   "Ødegaard",  "García",        "Nguyen",
    "Brown",   "O'Neill", "Dupont", "Kowalski", "Johansson", "Rossi",         "Fischer",
    "Murphy",  "López",   "Novák",  "Svensson", "Wright",    "Ó Súilleabháin"};
constexpr std::array<const char*, 8> kNotes = {"Prefers e-mail.",
                                               "Met at the 2019 trade fair; asked for a catalogue.",
                                               "Line one\nLine two of a longer note",
                                               "Says \"call after 5\", not before.",
                                               "Account reviewed; no changes.",
                                               "Überweisung erhalten — vielen Dank.",
                                               "",
                                               "Moved to the new office, 3rd floor."};
constexpr std::array<const char*, 10> kProducts = {
    "Chai",        "Chang", "Aniseed Syrup",  "Cajun Seasoning", "Gumbo Mix", "Boysenberry Spread",
    "Dried Pears", "Ikura", "Queso Cabrales", "Crème brûlée"};

// The key flag is passed twice, so a key column gets both of the flags that nativeColumnSql
// receives in those places.
std::string column(const char* name, ColumnType type, bool key = false) {
    return jetsql::nativeColumnSql({name, type, key, key});
}

// The DaoType choices give People one column of each Jet type the engine maps; Orders and "Order
// Details" reuse a few of them.
void createTables(sqlite3* db) {
    const ColumnType counter{DaoType::Long, 0, 0, 0, true};
    execSql(db, "CREATE TABLE People (" + column("ID", counter, true) + ", " +
                    column("Name", {DaoType::Text, 50}) + ", " + column("Born", {DaoType::Date}) +
                    ", " + column("Age", {DaoType::Integer}) + ", " +
                    column("Salary", {DaoType::Currency}) + ", " +
                    column("Active", {DaoType::Boolean}) + ", " + column("Notes", {DaoType::Memo}) +
                    ", " + column("Photo", {DaoType::LongBinary}) + ", " +
                    column("Rating", {DaoType::Single}) + ", " +
                    column("Score", {DaoType::Double}) + ", " + column("Floor", {DaoType::Byte}) +
                    ", " + column("Visits", {DaoType::Long}) + ", " +
                    column("Badge", {DaoType::Guid}) + ", " + column("Tag", {DaoType::Binary, 4}) +
                    ", " + column("Token", {DaoType::VarBinary, 16}) + ", " +
                    column("Ratio", {DaoType::Decimal, 0, 10, 4}) + ")");
    execSql(db, "CREATE TABLE Orders (" + column("OrderID", counter, true) + ", " +
                    column("PersonID", {DaoType::Long}) + ", " +
                    column("OrderDate", {DaoType::Date}) + ", " +
                    column("Amount", {DaoType::Currency}) + ", " +
                    column("Shipped", {DaoType::Boolean}) + ", " +
                    column("Comment", {DaoType::Text, 100}) + ")");
    // The table name is quoted because it contains a space.
    execSql(db, "CREATE TABLE \"Order Details\" (" + column("DetailID", counter, true) + ", " +
                    column("OrderID", {DaoType::Long}) + ", " +
                    column("Product", {DaoType::Text, 50}) + ", " +
                    column("Quantity", {DaoType::Integer}) + ", " +
                    column("UnitPrice", {DaoType::Currency}) + ", " +
                    column("Discount", {DaoType::Single}) + ")");
    execSql(db, "CREATE INDEX People_Name ON People (Name)");
    execSql(db, "CREATE INDEX Orders_PersonID ON Orders (PersonID)");
}

// Builds a braced GUID text from six draws. The third field is forced to begin with 4 and the
// fourth with 8 to b, as in a random (version 4) GUID. The 38 characters plus the terminator fit
// in the 40-byte buffer.
std::string guidText(Dice& dice) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%04X-%04X%08X}", dice.next(),
                  dice.next() & 0xffff, (dice.next() & 0x0fff) | 0x4000,
                  (dice.next() & 0x3fff) | 0x8000, dice.next() & 0xffff, dice.next());
    return text;
}

// Draws count bytes, each from 0 to 255.
std::vector<std::uint8_t> someBytes(Dice& dice, int count) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<std::uint8_t>(dice.below(256)));
    return bytes;
}

// kPeople and kOrders are also the ranges for the foreign keys drawn in writeOrders.
constexpr int kPeople = 300;
constexpr int kOrders = 400;
constexpr int kDetails = 600;

// Reuses one prepared INSERT, resetting it before each row.
void writePeople(sqlite3* db, Dice& dice) {
    Statement insert(db, "INSERT INTO People (Name, Born, Age, Salary, Active, Notes, Photo, "
                         "Rating, Score, Floor, Visits, Badge, Tag, Token, Ratio) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, "
                         "?15)");
    for (int i = 0; i < kPeople; ++i) {
        insert.reset();
        // Every seventh field of its kind is left Null, so Nulls show everywhere.
        auto maybe = [&](int salt) { return (i + salt) % 7 != 0; };
        // maybe(salt) is false when i + salt is a multiple of 7. Born is Null at i = 6, 13 and so
        // on, and Salary at i = 5, 12 and so on, so each row has Nulls in different columns.
        const std::string name = std::string(dice.pick(kFirstNames)) + " " + dice.pick(kLastNames);
        insert.bindText(1, name);
        const CivilDateTime born{1940 + dice.below(65), 1 + dice.below(12), 1 + dice.below(28),
                                 dice.below(24),        dice.below(60),     0};
        if (maybe(1))
            insert.bindValue(2, Value::date(toDateValue(born)));
        else
            insert.bindNull(2);
        // Age is derived from the birth year even on rows whose Born is left Null.
        insert.bindInt(3, 2024 - born.year);
        // The first term gives whole amounts and the second adds hundredths. For example, draws
        // 5000 and 42 give 25000 * 10000 + 4200 = 250004200.
        if (maybe(2))
            insert.bindValue(4, Value::currency(Currency{(20000 + dice.below(180000)) * 10000LL +
                                                         dice.below(100) * 100}));
        else
            insert.bindNull(4);
        // Jet's True is -1, the value the "Active People" query compares against. Two draws in
        // three (1 or 2) give -1.
        insert.bindInt(5, dice.below(3) ? -1 : 0);
        if (maybe(3))
            insert.bindText(6, dice.pick(kNotes));
        else
            insert.bindNull(6);
        // Only every tenth row (i = 0, 10, 20 and so on) gets a 64-byte photo.
        if (i % 10 == 0) {
            auto photo = someBytes(dice, 64);
            insert.bindBlob(7, photo.data(), photo.size());
        } else {
            insert.bindNull(7);
        }
        // Rating runs from 0.0 to 4.9 in tenths, Score from 0 to 999.999, Floor from 0 to 11, and
        // Visits from 0 to 4999.
        insert.bindDouble(8, static_cast<float>(dice.below(50)) / 10.0f);
        insert.bindDouble(9, dice.below(1000000) / 1000.0);
        insert.bindInt(10, dice.below(12));
        insert.bindInt(11, dice.below(5000));
        insert.bindText(12, guidText(dice));
        auto tag = someBytes(dice, 4);
        insert.bindBlob(13, tag.data(), tag.size());
        // Token is 1 to 16 bytes, which fits the VarBinary 16 column. Tag is always the full 4
        // bytes of its Binary 4 column.
        if (maybe(4)) {
            auto token = someBytes(dice, 1 + dice.below(16));
            insert.bindBlob(14, token.data(), token.size());
        } else {
            insert.bindNull(14);
        }
        // Ratio runs from 0 to 9.9999 with four decimals, which fits the Decimal(10, 4) column.
        insert.bindDouble(15, dice.below(100000) / 10000.0);
        insert.step();
    }
}

// Writes the orders first and then the details that point at them. Both loops keep drawing from
// the same generator after writePeople.
void writeOrders(sqlite3* db, Dice& dice) {
    Statement order(db, "INSERT INTO Orders (PersonID, OrderDate, Amount, Shipped, Comment) "
                        "VALUES (?1, ?2, ?3, ?4, ?5)");
    for (int i = 0; i < kOrders; ++i) {
        order.reset();
        // PersonID is drawn from 1 to kPeople, the number of People rows written.
        order.bindInt(1, 1 + dice.below(kPeople));
        const CivilDateTime when{2020 + dice.below(5), 1 + dice.below(12), 1 + dice.below(28),
                                 8 + dice.below(10),   dice.below(60),     dice.below(60)};
        order.bindValue(2, Value::date(toDateValue(when)));
        // Amount is a whole number of hundredths, from 100 to 50,000,000 in the currency's raw
        // units.
        order.bindValue(3, Value::currency(Currency{(1 + dice.below(500000)) * 100LL}));
        order.bindInt(4, dice.below(4) ? -1 : 0);
        // Every fifth order has a comment. Odd i values (5, 15 and so on) get the apostrophe text,
        // and even ones (0, 10 and so on) get "Gift wrap".
        if (i % 5 == 0)
            order.bindText(5, i % 2 ? "Rush; customer's request" : "Gift wrap");
        else
            order.bindNull(5);
        order.step();
    }
    Statement detail(db, "INSERT INTO \"Order Details\" (OrderID, Product, Quantity, UnitPrice, "
                         "Discount) VALUES (?1, ?2, ?3, ?4, ?5)");
    for (int i = 0; i < kDetails; ++i) {
        detail.reset();
        // OrderID is drawn from 1 to kOrders. UnitPrice is built like Amount, and Discount is one
        // of 0, 0.05, 0.10, 0.15 or 0.20.
        detail.bindInt(1, 1 + dice.below(kOrders));
        detail.bindText(2, dice.pick(kProducts));
        detail.bindInt(3, 1 + dice.below(40));
        detail.bindValue(4, Value::currency(Currency{(100 + dice.below(9900)) * 100LL}));
        detail.bindDouble(5, static_cast<float>(dice.below(5)) * 0.05f);
        detail.step();
    }
}

// Saves two queries by name and seven document names under their containers, marks the kAces table
// read-denied, and sets the Title property.
void writeCatalog(sqlite3* db) {
    catalog::insertQuery(db, "Active People",
                         "SELECT People.ID, People.Name, People.Born, People.Salary FROM People "
                         "WHERE People.Active = True ORDER BY People.Name;");
    catalog::insertQuery(db, "Order Totals",
                         "SELECT People.Name, Count(Orders.OrderID) AS Orders, "
                         "Sum(Orders.Amount) AS Total FROM People INNER JOIN Orders ON "
                         "People.ID = Orders.PersonID GROUP BY People.Name ORDER BY People.Name;");
    const std::array<std::array<const char*, 2>, 7> documents = {{{"Forms", "Customers"},
                                                                  {"Forms", "Order Entry"},
                                                                  {"Reports", "Sales by Month"},
                                                                  {"Modules", "Utilities"},
                                                                  {"Modules", "Date Helpers"},
                                                                  {"Scripts", "AutoExec"},
                                                                  {"Databases", "SummaryInfo"}}};
    for (const auto& [container, name] : documents)
        catalog::insertDocument(db, container, name);
    catalog::setReadDenied(db, catalog::kAces, true);
    catalog::setProperty(db, "Title", "Tabulon sample database");
}

} // namespace

// CreateDatabase is given the path and must create the file. Its raw SQLite handle is then used
// directly.
void writeSampleDatabase(const std::string& path) {
    auto database = DBEngine::CreateDatabase(path);
    sqlite3* db = database->impl().db;
    Dice dice;
    // BEGIN IMMEDIATE takes the write lock before any table exists, so the whole sample is
    // committed in one step or not at all.
    execSql(db, "BEGIN IMMEDIATE");
    try {
        createTables(db);
        writePeople(db, dice);
        writeOrders(db, dice);
        writeCatalog(db);
        execSql(db, "COMMIT");
    } catch (...) {
        // The ROLLBACK result is ignored so that the original exception is the one rethrown. The
        // database is closed before the file is removed, so nothing half-written remains.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        database->Close();
        std::remove(path.c_str());
        throw;
    }
    database->Close();
}

} // namespace tabulon::engine
