// The state behind a Recordset. Rows are reached through one forward cursor
// and kept in a few pages of values. An updatable recordset also keeps the
// rowid of every row reached (8 bytes a row) and reloads a page by rowid when
// it moves back, so that changes made since show and a deleted row reads as
// deleted. A read-only one reruns its statement to reach a page again.
// An updatable table reaches its end by reading the last rowids backwards:
// the rows from the start and the rows from the end are kept apart, with the
// unread rows between them counted but not read until a move needs them.
#pragma once

#include "core/base/DaoType.h"
#include "core/base/Value.h"
#include "core/data/engine/Recordset.h"
#include "core/data/engine/SqliteSupport.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace tabulon::engine {

struct ColumnPlan {
    std::string name;
    std::optional<ColumnType> type; // nullopt: decided by the declared type or first value
    std::string baseColumn;         // the table column it shows, when plain
};

// What a recordset reads, worked out by the database.
struct RecordsetPlan {
    std::string source; // as given to OpenRecordset
    RecordsetType type = RecordsetType::Dynaset;
    std::string sql;    // the whole answer; rowid last when baseTable is set
    std::string rowSql; // one row by rowid (its last parameter)
    std::string countSql;
    std::vector<Value> parameters; // ?1..?N
    std::vector<ColumnPlan> columns;
    std::optional<std::string> baseTable; // set when rows can be written back
    bool keysetByRowid = false;           // sql reads in rowid order from "rowid > ?1"
    std::string keysetSql;     // the rowids alone, in sql's order, from "rowid > ?1" (may be empty)
    std::string keysetBackSql; // the same backwards, from "rowid <= ?1" (may be empty)
    std::string keysetTailSql; // keysetBackSql with the count of all rows beside each rowid
    std::string readOnlyReason; // why writes are refused, when they are
};

struct Recordset::Impl {
    struct Row {
        std::vector<Value> values;
        bool deleted = false;
    };
    struct Page {
        std::int64_t first = 0; // index of rows[0]
        std::vector<Row> rows;
    };

    std::shared_ptr<Database> database;
    RecordsetPlan plan;
    std::vector<ColumnType> types; // decided at open
    bool updatable = false;
    bool open = true;

    // The forward cursor and what it has reached.
    std::optional<Statement> cursor;
    bool cursorDone = false;
    bool cursorNeedsResume = false;
    std::int64_t cursorSteps = 0; // rows the statement has returned so far
    std::int64_t lastCursorRowid = 0;
    std::int64_t reached = 0;        // read-only: rows reached
    std::deque<std::int64_t> rowids; // updatable: rowid of each row reached from the start
    // Once the end was read backwards and until the two parts meet: the last
    // rows' rowids, the lowest rowid read backwards (the rows between lie
    // under it), and how many rows are thought to lie between.
    bool tailRead = false;
    std::deque<std::int64_t> tail;
    std::int64_t tailFloor = 0;
    std::int64_t gap = 0;
    std::vector<std::int64_t> added; // added while the cursor was not done
    std::unordered_set<std::int64_t> addedSet;

    std::deque<Page> pages; // most recently used first
    std::size_t pageSize = 256;
    std::size_t maxPages = 4;
    std::int64_t pagesStamp = 0; // the database's change stamp when pages were read

    enum class At { Bof, Row, Eof };
    At at = At::Eof;
    std::int64_t index = 0;
    bool currentDeleted = false;
    std::int64_t counted = 0; // Jet's RecordCount

    EditMode editMode = EditMode::None;
    std::vector<Value> editValues;
    std::vector<bool> dirty;
    std::vector<Value> editOriginal; // the record as Edit read it
    std::int64_t editRowid = 0;

    explicit Impl(std::shared_ptr<Database> db, RecordsetPlan p);
    ~Impl();

    sqlite3* connection() const;
    void start(); // positions on the first row and decides column types
    void releaseCursor();
    void close();

    std::int64_t known() const;
    bool endKnown() const { return cursorDone || tailRead; }
    std::int64_t rowidAt(std::int64_t index) const; // the row must be known
    void eraseRowAt(std::int64_t index);
    void appendAdded(std::int64_t rowid);
    bool ensureRow(std::int64_t index);
    void fetchToEnd();
    const Row& row(std::int64_t index);
    void forgetPages() { pages.clear(); }

    const Value& currentValue(int column);
    void requireOpen() const;
    void requireCurrent() const;
    void requireWritable() const;
    void moveTo(std::int64_t target);
    // Throws 3167 or 3197 unless the stored record still reads as Edit read it.
    void requireUnchangedSinceEdit();

    void openCursor();
    void fetch(std::int64_t target, bool toEnd);
    void readRowidsUntil(std::int64_t stop); // rowids only, until known() == stop or the end
    void readTail();
    void fillGap(std::int64_t first, std::int64_t end); // makes rows [first, end) known
    void readGapForward(std::int64_t rows);
    void readGapBackward(std::int64_t rows);
    std::int64_t takeRowidsBackwards(Statement& keys, bool onRow, std::int64_t rows);
    void joinTail(std::int64_t tailStartBefore);
    Row readRow(sqlite3_stmt* stmt) const;
    void readRowInto(sqlite3_stmt* stmt, Row& row) const;
    Page* pageEndingAt(std::int64_t index);
    void loadPageByRowid(std::int64_t pageNumber, std::int64_t wanted);
    void loadPagesByRerun(std::int64_t firstPage, std::int64_t lastPage);
    void remember(Page page);
};

} // namespace tabulon::engine
