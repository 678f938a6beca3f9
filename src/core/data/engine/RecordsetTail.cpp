// MoveLast on an updatable table without walking every rowid: the count and
// the last page of rowids are read backwards, and the rows between the part
// read from the start and the part read from the end are read only when a
// move reaches them, from whichever side is nearer. The count between is an
// estimate (another program may change the table meanwhile); when the two
// parts meet it is replaced by what was read, and the rows after the gap
// move to their true positions.
#include "core/data/engine/DatabaseImpl.h"
#include "core/data/engine/RecordsetImpl.h"

#include <algorithm>
#include <limits>

namespace tabulon::engine {

namespace {

// A gap this small is read at once: the figures stay exact and the rowids
// cost little.
constexpr std::int64_t kSmallGapPages = 2;

} // namespace

std::int64_t Recordset::Impl::rowidAt(std::int64_t i) const {
    const auto frontEnd = static_cast<std::int64_t>(rowids.size());
    if (i < frontEnd) return rowids[static_cast<std::size_t>(i)];
    return tail[static_cast<std::size_t>(i - frontEnd - gap)];
}

void Recordset::Impl::eraseRowAt(std::int64_t i) {
    const auto frontEnd = static_cast<std::int64_t>(rowids.size());
    if (i < frontEnd)
        rowids.erase(rowids.begin() + i);
    else
        tail.erase(tail.begin() + (i - frontEnd - gap));
}

void Recordset::Impl::appendAdded(std::int64_t rowid) {
    if (cursorDone) {
        rowids.push_back(rowid);
    } else if (tailRead) {
        tail.push_back(rowid);
        // A key given by hand may fall in the gap; reading it must skip it.
        addedSet.insert(rowid);
    } else {
        added.push_back(rowid);
        addedSet.insert(rowid);
    }
}

// The count and the last rows come from one statement, so from one reading
// of the file: the gap's size is exact unless the table changes before the
// gap is read. (An explicit transaction could take in statements another
// thread runs on the same connection meanwhile.)
void Recordset::Impl::readTail() {
    try {
        releaseCursor();
        Statement keys(connection(), plan.keysetTailSql, "Recordset");
        keys.bindInt(1, std::numeric_limits<std::int64_t>::max());
        const bool any = keys.step();
        const std::int64_t total = any ? keys.columnInt(1) : 0;
        const auto size = static_cast<std::int64_t>(pageSize);
        const auto frontEnd = static_cast<std::int64_t>(rowids.size());
        // Whole pages from the end, so that moving back reads a page at a time.
        const std::int64_t lastPageStart = total > 0 ? (total - 1) / size * size : 0;
        const std::int64_t wanted = total - lastPageStart;
        tailFloor = std::numeric_limits<std::int64_t>::max();
        const std::int64_t read = takeRowidsBackwards(keys, any, wanted);
        // Rows added before the end was reached come after it, as in Jet.
        tail.insert(tail.end(), added.begin(), added.end());
        added.clear();
        // Rows deleted by another program since the front read them make
        // the count smaller than the parts; the gap is then read at once.
        gap = std::max<std::int64_t>(0, total - frontEnd - static_cast<std::int64_t>(tail.size()));
        tailRead = true;
        if (read < wanted)
            joinTail(frontEnd + gap);
        else if (gap < kSmallGapPages * size)
            readGapForward(std::numeric_limits<std::int64_t>::max());
    } catch (...) {
        // Failing before the end was read leaves the recordset as it was;
        // after, each rowid read was recorded whole.
        if (!tailRead) tail.clear();
        throw;
    }
}

void Recordset::Impl::fillGap(std::int64_t first, std::int64_t end) {
    if (!tailRead) return;
    const auto frontEnd = static_cast<std::int64_t>(rowids.size());
    const std::int64_t tailStart = frontEnd + gap;
    const std::int64_t from = std::max(first, frontEnd);
    const std::int64_t to = std::min(end, tailStart);
    if (from >= to) return;
    if (from - frontEnd <= tailStart - to)
        readGapForward(to - frontEnd);
    else
        readGapBackward(tailStart - from);
}

// Reads `rows` rowids after the front, or on to the tail when the gap was
// thought smaller than it is. Rows beyond the estimate push the tail on.
void Recordset::Impl::readGapForward(std::int64_t rows) {
    const std::int64_t tailStartBefore = static_cast<std::int64_t>(rowids.size()) + gap;
    Statement keys(connection(), plan.keysetSql, "Recordset");
    keys.bindInt(1, cursorSteps == 0 ? std::numeric_limits<std::int64_t>::min() : lastCursorRowid);
    for (std::int64_t read = 0; read < rows || gap == 0;) {
        if (!keys.step() || keys.columnInt(0) >= tailFloor) {
            joinTail(tailStartBefore);
            return;
        }
        const std::int64_t rowid = keys.columnInt(0);
        lastCursorRowid = rowid;
        ++cursorSteps;
        if (addedSet.count(rowid)) continue;
        rowids.push_back(rowid);
        ++read;
        if (gap > 0) --gap;
    }
}

// Reads `rows` (at most the gap) rowids before the tail. Meeting the front
// early means the gap was thought larger than it is.
void Recordset::Impl::readGapBackward(std::int64_t rows) {
    std::int64_t read = 0;
    if (tailFloor != std::numeric_limits<std::int64_t>::min()) {
        Statement keys(connection(), plan.keysetBackSql, "Recordset");
        keys.bindInt(1, tailFloor - 1);
        read = takeRowidsBackwards(keys, false, rows);
    }
    gap -= read;
    if (read < rows)
        joinTail(static_cast<std::int64_t>(rowids.size()) + gap);
    else if (gap == 0)
        readGapForward(std::numeric_limits<std::int64_t>::max()); // they meet, or more lie between
}

// Puts up to `rows` rowids that `keys` reads backwards onto the front of the
// tail, stopping at the rows the front has read; returns how many. `onRow`:
// keys is on its first row already.
std::int64_t Recordset::Impl::takeRowidsBackwards(Statement& keys, bool onRow, std::int64_t rows) {
    std::int64_t read = 0;
    for (; read < rows && (onRow || keys.step()); onRow = false) {
        const std::int64_t rowid = keys.columnInt(0);
        if (cursorSteps > 0 && rowid <= lastCursorRowid) break;
        if (addedSet.count(rowid)) continue;
        tail.push_front(rowid);
        tailFloor = rowid;
        ++read;
    }
    return read;
}

// The two parts meet: the rows after the gap take their true positions.
void Recordset::Impl::joinTail(std::int64_t tailStartBefore) {
    const auto frontEnd = static_cast<std::int64_t>(rowids.size());
    const std::int64_t knownBefore = tailStartBefore + static_cast<std::int64_t>(tail.size());
    const std::int64_t shift = frontEnd - tailStartBefore;
    if (tail.size() > rowids.size()) {
        tail.insert(tail.begin(), rowids.begin(), rowids.end());
        rowids.swap(tail);
    } else {
        rowids.insert(rowids.end(), tail.begin(), tail.end());
    }
    tail.clear();
    gap = 0;
    tailRead = false;
    cursorDone = true;
    cursor.reset();
    addedSet.clear();
    if (shift == 0) return;
    if (index >= tailStartBefore) index += shift;
    if (counted >= knownBefore) counted = known();
    forgetPages();
}

} // namespace tabulon::engine
