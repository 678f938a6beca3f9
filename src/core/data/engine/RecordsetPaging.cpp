// How a recordset reaches its rows: one forward cursor, a few pages of
// values, and a way back to any page (by rowid, or by rerunning).
#include "core/data/engine/DatabaseImpl.h"
#include "core/data/engine/RecordsetImpl.h"
#include "core/data/engine/ValueConvert.h"

#include <algorithm>
#include <limits>

namespace tabulon::engine {

Recordset::Impl::Impl(std::shared_ptr<Database> db, RecordsetPlan p)
    : database(std::move(db)), plan(std::move(p)) {
    updatable = plan.baseTable.has_value();
    if (plan.type == RecordsetType::ForwardOnly) {
        pageSize = 1;
        maxPages = 1;
    }
    database->impl().recordsets.push_back(this);
}

Recordset::Impl::~Impl() {
    close();
}

sqlite3* Recordset::Impl::connection() const {
    return database->impl().db;
}

void Recordset::Impl::close() {
    if (!open) return;
    open = false;
    cursor.reset();
    pages.clear();
    rowids = {};
    tail = {};
    auto& list = database->impl().recordsets;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Recordset::Impl::releaseCursor() {
    if (cursor && !cursorDone) {
        cursor->reset();
        cursorNeedsResume = true;
    }
}

std::int64_t Recordset::Impl::known() const {
    if (!updatable) return reached;
    const auto front = static_cast<std::int64_t>(rowids.size());
    return tailRead ? front + gap + static_cast<std::int64_t>(tail.size()) : front;
}

void Recordset::Impl::openCursor() {
    sqlite3* db = connection();
    if (!cursor) {
        cursor.emplace(db, plan.sql, "Recordset");
        cursorNeedsResume = false;
        cursorSteps = 0;
    } else if (cursorNeedsResume) {
        cursor->reset();
    } else {
        return;
    }
    cursor->bindAll(plan.parameters);
    if (plan.keysetByRowid) {
        cursor->bindInt(1, cursorSteps == 0 ? std::numeric_limits<std::int64_t>::min()
                                            : lastCursorRowid);
    } else if (cursorNeedsResume) {
        // Pick up where the cursor was reset; the answer may have changed
        // meanwhile, as it may in Jet.
        for (std::int64_t i = 0; i < cursorSteps; ++i)
            if (!cursor->step()) {
                cursorDone = true;
                break;
            }
    }
    cursorNeedsResume = false;
}

Recordset::Impl::Row Recordset::Impl::readRow(sqlite3_stmt* stmt) const {
    Row row;
    row.values.reserve(types.size());
    for (std::size_t c = 0; c < types.size(); ++c)
        row.values.push_back(readColumnValue(stmt, static_cast<int>(c), types[c].type));
    return row;
}

void Recordset::Impl::readRowInto(sqlite3_stmt* stmt, Row& row) const {
    row.deleted = false;
    row.values.resize(types.size());
    for (std::size_t c = 0; c < types.size(); ++c)
        row.values[c] = readColumnValue(stmt, static_cast<int>(c), types[c].type);
}

Recordset::Impl::Page* Recordset::Impl::pageEndingAt(std::int64_t index) {
    for (auto& page : pages)
        if (page.first + static_cast<std::int64_t>(page.rows.size()) == index &&
            page.rows.size() < pageSize)
            return &page;
    return nullptr;
}

void Recordset::Impl::remember(Page page) {
    pages.push_front(std::move(page));
    while (pages.size() > maxPages)
        pages.pop_back();
}

// Steps the cursor until row `target` is reached and its page is complete,
// or to the end. Only the rows of the page being built are turned into
// values: walking to the end of a million rows keeps their rowids and
// nothing else.
void Recordset::Impl::fetch(std::int64_t target, bool toEnd) {
    if (endKnown()) return;
    const auto size = static_cast<std::int64_t>(pageSize);
    if (updatable && !plan.keysetSql.empty() && cursor) {
        const std::int64_t pageStart = target - target % size;
        if (toEnd) {
            readRowidsUntil(std::numeric_limits<std::int64_t>::max());
            return;
        }
        if (pageStart > known()) {
            readRowidsUntil(pageStart);
            if (cursorDone) return;
        }
    }
    openCursor();
    const int rowidColumn = static_cast<int>(types.size());
    Page* building = nullptr;
    while (!cursorDone) {
        const std::int64_t next = known();
        if (!toEnd && next > target && next % size == 0) break;
        if (!cursor->step()) {
            cursorDone = true;
            cursor.reset();
            // Rows added before the end was reached come after it, as in Jet.
            rowids.insert(rowids.end(), added.begin(), added.end());
            added.clear();
            addedSet.clear();
            break;
        }
        ++cursorSteps;
        std::int64_t rowid = 0;
        if (updatable) {
            rowid = cursor->columnInt(rowidColumn);
            lastCursorRowid = rowid;
            if (addedSet.count(rowid)) continue;
        } else if (plan.keysetByRowid) {
            lastCursorRowid = cursor->columnInt(rowidColumn);
        }
        // Pages are built whole: a row is kept when its page starts here or
        // is the one being built; an updatable recordset skips the rest (a
        // page is reloaded by rowid when wanted), a read-only one keeps a
        // rolling page so that the last rows are at hand after MoveLast.
        const bool wanted = toEnd ? !updatable : next / size == target / size;
        if (wanted && pageSize == 1) {
            // Forward-only: one row, its storage reused from row to row.
            if (pages.empty()) pages.emplace_back();
            Page& only = pages.front();
            only.first = next;
            only.rows.resize(1);
            readRowInto(cursor->get(), only.rows[0]);
        } else if (wanted) {
            if (!building ||
                building->first + static_cast<std::int64_t>(building->rows.size()) != next ||
                building->rows.size() >= pageSize) {
                building = pageEndingAt(next);
                if (!building && next % size == 0) {
                    remember(Page{next, {}});
                    building = &pages.front();
                }
            }
            if (building) building->rows.push_back(readRow(cursor->get()));
        }
        if (updatable)
            rowids.push_back(rowid);
        else
            ++reached;
    }
}

// Rows passed over on the way to a far row, or to the end, are wanted only
// for their rowids, and reading the rowids alone skips decoding the records:
// a million rows go in a few hundredths of a second instead of most of a
// second. The full cursor then picks up after the last rowid read.
void Recordset::Impl::readRowidsUntil(std::int64_t stop) {
    Statement keys(connection(), plan.keysetSql, "Recordset");
    keys.bindInt(1, cursorSteps == 0 ? std::numeric_limits<std::int64_t>::min() : lastCursorRowid);
    while (known() < stop) {
        if (!keys.step()) {
            cursorDone = true;
            cursor.reset();
            rowids.insert(rowids.end(), added.begin(), added.end());
            added.clear();
            addedSet.clear();
            return;
        }
        const std::int64_t rowid = keys.columnInt(0);
        lastCursorRowid = rowid;
        ++cursorSteps;
        if (!addedSet.empty() && addedSet.count(rowid)) continue;
        rowids.push_back(rowid);
    }
    cursor->reset();
    cursorNeedsResume = true;
}

bool Recordset::Impl::ensureRow(std::int64_t i) {
    if (i < known()) {
        const auto size = static_cast<std::int64_t>(pageSize);
        fillGap(i - i % size, i - i % size + size);
        return i < known();
    }
    fetch(i, false);
    return i < known();
}

void Recordset::Impl::fetchToEnd() {
    if (endKnown()) return;
    if (updatable && !plan.keysetBackSql.empty())
        readTail();
    else
        fetch(0, true);
}

// Loads the page's rows on the same side of any unread rows as `wanted`:
// reading the gap here could move the rows the caller asked for.
void Recordset::Impl::loadPageByRowid(std::int64_t pageNumber, std::int64_t wanted) {
    const auto size = static_cast<std::int64_t>(pageSize);
    Page page{pageNumber * size, {}};
    std::int64_t end = std::min(page.first + size, known());
    if (tailRead) {
        const auto frontEnd = static_cast<std::int64_t>(rowids.size());
        if (wanted < frontEnd)
            end = std::min(end, frontEnd);
        else
            page.first = std::max(page.first, frontEnd + gap);
    }
    Statement stmt(connection(), plan.rowSql, "Recordset");
    stmt.bindAll(plan.parameters);
    const int rowidParam = sqlite3_bind_parameter_count(stmt.get());
    for (std::int64_t i = page.first; i < end; ++i) {
        stmt.reset();
        stmt.bindInt(rowidParam, rowidAt(i));
        if (stmt.step()) {
            page.rows.push_back(readRow(stmt.get()));
        } else {
            Row gone;
            gone.deleted = true;
            page.rows.push_back(std::move(gone));
        }
    }
    remember(std::move(page));
}

void Recordset::Impl::loadPagesByRerun(std::int64_t firstPage, std::int64_t lastPage) {
    const auto size = static_cast<std::int64_t>(pageSize);
    Statement stmt(connection(), plan.sql, "Recordset");
    stmt.bindAll(plan.parameters);
    if (plan.keysetByRowid) stmt.bindInt(1, std::numeric_limits<std::int64_t>::min());
    std::int64_t i = 0;
    const std::int64_t skip = firstPage * size;
    for (; i < skip; ++i)
        if (!stmt.step()) return;
    for (std::int64_t p = firstPage; p <= lastPage; ++p) {
        Page page{p * size, {}};
        for (std::int64_t r = 0; r < size && stmt.step(); ++r)
            page.rows.push_back(readRow(stmt.get()));
        if (page.rows.empty()) break;
        remember(std::move(page));
    }
}

const Recordset::Impl::Row& Recordset::Impl::row(std::int64_t i) {
    for (auto it = pages.begin(); it != pages.end(); ++it) {
        if (i >= it->first && i < it->first + static_cast<std::int64_t>(it->rows.size())) {
            if (it != pages.begin()) {
                Page moved = std::move(*it);
                pages.erase(it);
                pages.push_front(std::move(moved));
            }
            return pages.front().rows[static_cast<std::size_t>(i - pages.front().first)];
        }
    }
    const std::int64_t pageNumber = i / static_cast<std::int64_t>(pageSize);
    // Drop any partial copy of the page before reading it again.
    pages.erase(std::remove_if(pages.begin(), pages.end(),
                               [&](const Page& p) {
                                   return p.first ==
                                          pageNumber * static_cast<std::int64_t>(pageSize);
                               }),
                pages.end());
    if (updatable) {
        loadPageByRowid(pageNumber, i);
    } else {
        // Moving back reads a few pages in one pass, so that walking back
        // does not rerun the statement for every page.
        const std::int64_t first =
            std::max<std::int64_t>(0, pageNumber - static_cast<std::int64_t>(maxPages) + 2);
        loadPagesByRerun(first, pageNumber);
    }
    for (auto& page : pages)
        if (i >= page.first && i < page.first + static_cast<std::int64_t>(page.rows.size()))
            return page.rows[static_cast<std::size_t>(i - page.first)];
    throw JetError::make(JetErrorCode::NoCurrentRecord,
                         "The record is no longer in the answer; requery to see the current rows.",
                         "Recordset");
}

} // namespace tabulon::engine
