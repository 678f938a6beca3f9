// Moving through a recordset and reading its fields.
#include "core/data/engine/Recordset.h"

#include "core/base/CaseFold.h"
#include "core/data/engine/DatabaseImpl.h"
#include "core/data/engine/RecordsetImpl.h"
#include "core/data/engine/ValueConvert.h"

namespace tabulon::engine {

namespace {

// Raised wherever a record is needed but none is there: by requireCurrent off a row, by MoveFirst
// or MoveLast on an empty answer, by MoveNext at EOF and by MovePrevious at BOF.
JetError noCurrentRecord() {
    return JetError::make(JetErrorCode::NoCurrentRecord,
                          "The recordset is empty or positioned before the first or after the "
                          "last record.",
                          "Recordset");
}

// requireOpen raises this both when this recordset was closed and when its database was closed.
JetError closedRecordset() {
    return JetError::make(JetErrorCode::ObjectInvalid,
                          "the recordset is closed; open it again to use it", "Recordset");
}

// Decides the type of a column the statement left untyped, from the first row's value. Every
// integer kind becomes Long, both floating kinds become Double, and bytes become LongBinary.
// Anything else falls to Text.
DaoType typeOfValue(const Value& v) {
    switch (v.type()) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Byte:
        return DaoType::Long;
    case VarType::Single:
    case VarType::Double:
        return DaoType::Double;
    case VarType::ByteArray:
        return DaoType::LongBinary;
    default:
        return DaoType::Text;
    }
}

} // namespace

// The cursor is opened first, then the column types are fixed, and then the recordset lands on row
// 0, or on EOF when there are no rows. The change stamp is taken before all of this, so moveTo
// drops pages only for writes made after this open.
void Recordset::Impl::start() {
    // Columns whose type the statement does not tell take the declared type
    // of what they read, else the kind of the first value.
    if (updatable) pagesStamp = database->impl().changeStamp();
    openCursor();
    // Marks the columns that must wait for the first row to learn their type.
    std::vector<bool> undecided(plan.columns.size(), false);
    types.clear();
    for (std::size_t c = 0; c < plan.columns.size(); ++c) {
        if (plan.columns[c].type) {
            types.push_back(*plan.columns[c].type);
            continue;
        }
        // SQLite gives a declared type only for a result column that reads a table column
        // directly. For an expression it returns null, so the column stays undecided.
        const char* declared = sqlite3_column_decltype(cursor->get(), static_cast<int>(c));
        if (declared) {
            types.push_back(columnTypeFromDeclared(declared));
        } else {
            types.push_back(ColumnType{DaoType::Unknown});
            undecided[c] = true;
        }
    }
    // ensureRow(0) reads the first page, so row 0's values can settle the undecided columns. When
    // the answer is empty, those columns become Text.
    const bool any = ensureRow(0);
    for (std::size_t c = 0; c < types.size(); ++c) {
        if (!undecided[c]) continue;
        types[c].type = any ? typeOfValue(row(0).values[c]) : DaoType::Text;
    }
    // Only the first row has been reached so far, so counted is 1 on a nonempty answer and 0 on an
    // empty one. RecordCount reads that until more rows are reached.
    at = any ? At::Row : At::Eof;
    index = 0;
    counted = any ? 1 : 0;
    currentDeleted = false;
}

void Recordset::Impl::requireOpen() const {
    if (!open || !database->impl().isOpen()) throw closedRecordset();
}

void Recordset::Impl::requireCurrent() const {
    requireOpen();
    // currentDeleted stays true after Delete until the next move. This makes a read raise
    // RecordDeleted instead of returning the row that slid into the deleted row's index.
    if (at != At::Row) throw noCurrentRecord();
    if (currentDeleted)
        throw JetError::make(JetErrorCode::RecordDeleted, "Move to another record.", "Recordset");
}

const Value& Recordset::Impl::currentValue(int column) {
    requireOpen();
    // While editing, reads come from the edit buffer, so a value set but not yet written reads
    // back. This happens before requireCurrent because AddNew may have no current row.
    if (editMode != EditMode::None) return editValues[static_cast<std::size_t>(column)];
    requireCurrent();
    const Row& r = row(index);
    // A row is marked deleted when a reload by rowid found it missing, that is, when it was
    // removed after it was reached.
    if (r.deleted)
        throw JetError::make(JetErrorCode::RecordDeleted,
                             "Another user or window deleted it; requery to see the current "
                             "records.",
                             "Recordset");
    return r.values[static_cast<std::size_t>(column)];
}

void Recordset::Impl::moveTo(std::int64_t target) {
    // A move abandons an unfinished Edit or AddNew, as DAO does.
    editMode = EditMode::None;
    currentDeleted = false;
    // Each local write changes the database's change stamp. When the stamp differs from the one
    // the pages were read under, every page is dropped, so row() reads them again by rowid. A
    // read-only recordset keeps its pages.
    if (updatable) {
        // Rows written since the pages were read are read again by rowid.
        const std::int64_t stamp = database->impl().changeStamp();
        if (stamp != pagesStamp) {
            pages.clear();
            pagesStamp = stamp;
        }
    }
    if (target < 0) {
        at = At::Bof;
        index = -1;
        return;
    }
    // At EOF the index is known(), one past the last row. That way MovePrevious, which targets
    // known() - 1, lands on the last row.
    if (!ensureRow(target)) {
        at = At::Eof;
        index = known();
        return;
    }
    at = At::Row;
    index = target;
    // counted only grows, so moving back never lowers RecordCount.
    counted = std::max(counted, target + 1);
}

// types must already hold one entry per planned column, because each Field copies its column's
// type here.
Recordset::Recordset(std::unique_ptr<Impl> impl) : m(std::move(impl)) {
    for (std::size_t c = 0; c < m->plan.columns.size(); ++c)
        m_fields.m_fields.push_back(
            Field(this, static_cast<int>(c), m->plan.columns[c].name, m->types[c]));
}

Recordset::~Recordset() = default;

Fields& Recordset::GetFields() {
    return m_fields;
}

const std::string& Recordset::Name() const {
    return m->plan.source;
}

RecordsetType Recordset::Type() const {
    return m->plan.type;
}

bool Recordset::Updatable() const {
    // These are the same three conditions that requireWritable raises errors for, tested without
    // throwing.
    return m->updatable && !m->database->impl().accessCopy && !m->database->impl().openedReadOnly;
}

std::int64_t Recordset::RecordCount() const {
    m->requireOpen();
    // The min keeps the count within the rows now known, which can shrink when a row is erased.
    return std::min(m->counted, m->known());
}

bool Recordset::EOF_() const {
    if (m->at == Impl::At::Eof) return true;
    // On an empty answer, BOF and EOF both read true once the cursor has finished, whichever end
    // the recordset stands at.
    return m->at == Impl::At::Bof && m->cursorDone && m->known() == 0;
}

bool Recordset::BOF_() const {
    if (m->at == Impl::At::Bof) return true;
    return m->at == Impl::At::Eof && m->cursorDone && m->known() == 0;
}

namespace {

JetError forwardOnly(const char* what) {
    return JetError::make(JetErrorCode::InvalidOperation,
                          std::string("a forward-only recordset cannot ") + what +
                              "; open it as a dynaset or snapshot",
                          "Recordset");
}

// Reading the rows between the two ends may move the positions of the rows
// after them, the current one's too: a move relative to the current row
// works its target out again once those rows are read.
template <typename Target>
void moveRelative(Recordset::Impl& m, Target target) {
    // target() is called twice. The first value picks the row to read. Reading it may fill a gap
    // and shift indexes, so the second call works the target out again from the state as it is
    // then.
    if (target() >= 0) m.ensureRow(target());
    m.moveTo(target());
}

} // namespace

void Recordset::MoveFirst() {
    m->requireOpen();
    // A forward-only recordset accepts MoveFirst only while it already stands on row 0.
    if (m->plan.type == RecordsetType::ForwardOnly && !(m->at == Impl::At::Row && m->index == 0))
        throw forwardOnly("move back to the first record");
    if (!m->ensureRow(0)) throw noCurrentRecord();
    m->moveTo(0);
}

void Recordset::MoveLast() {
    m->requireOpen();
    m->fetchToEnd();
    // Reading the last row may show that rows counted before it are gone.
    if (m->known() > 0) m->ensureRow(m->known() - 1);
    if (m->known() == 0) throw noCurrentRecord();
    m->moveTo(m->known() - 1);
    // After MoveLast every row has been reached, so RecordCount is complete.
    m->counted = m->known();
}

void Recordset::MoveNext() {
    m->requireOpen();
    if (m->at == Impl::At::Eof) throw noCurrentRecord();
    // From BOF the target is 0, the first row. After Delete it is the same index, which now holds
    // the row that followed the deleted one.
    moveRelative(*m, [&]() -> std::int64_t {
        if (m->at != Impl::At::Row) return 0;
        return m->currentDeleted ? m->index : m->index + 1;
    });
}

void Recordset::MovePrevious() {
    m->requireOpen();
    if (m->plan.type == RecordsetType::ForwardOnly) throw forwardOnly("move back");
    if (m->at == Impl::At::Bof) throw noCurrentRecord();
    // From EOF the target is the last known row. From row 0 the target is -1, which moveTo turns
    // into BOF.
    moveRelative(*m, [&] { return m->at == Impl::At::Eof ? m->known() - 1 : m->index - 1; });
}

std::int64_t Recordset::AbsolutePosition() const {
    // This does not throw when closed; -1 stands for "no current position".
    if (!m->open || m->at != Impl::At::Row) return -1;
    return m->index;
}

void Recordset::SetAbsolutePosition(std::int64_t position) {
    m->requireOpen();
    // A forward-only recordset may only move past its current index. From BOF the index is -1, so
    // any position of 0 or more passes this check.
    if (m->plan.type == RecordsetType::ForwardOnly && position <= m->index)
        throw forwardOnly("move back");
    // The negative check comes first, so ensureRow never receives a negative index.
    if (position < 0 || !m->ensureRow(position))
        throw JetError::make(JetErrorCode::InvalidArgument,
                             "there is no record at position " + std::to_string(position) +
                                 " (positions start at 0)",
                             "Recordset");
    m->moveTo(position);
}

std::int64_t Recordset::CountAll() {
    m->requireOpen();
    // A separate statement with the same parameters does the count, so the cursor and the current
    // position are left alone.
    Statement stmt(m->connection(), m->plan.countSql, "Recordset");
    stmt.bindAll(m->plan.parameters);
    // When the count query returns no row, the count is 0.
    std::int64_t rows = stmt.step() ? stmt.columnInt(0) : 0;
    // Rows added here but not yet reached by the scan are counted already;
    // rows deleted here are gone from the count too.
    return rows;
}

bool Recordset::ReadRowAt(std::int64_t position, std::vector<Value>& values) {
    m->requireOpen();
    if (m->plan.type == RecordsetType::ForwardOnly) throw forwardOnly("read rows by position");
    if (position < 0 || !m->ensureRow(position)) return false;
    const Impl::Row& r = m->row(position);
    // A deleted row fills the vector with one Null per column, so the caller gets the same width
    // either way.
    if (r.deleted)
        values.assign(m->types.size(), Value::null());
    else
        values = r.values;
    return true;
}

EditMode Recordset::GetEditMode() const {
    return m->editMode;
}

Value Recordset::Collect(std::string_view name) const {
    // Collect is const but Fields::find is not; the cast only serves the lookup.
    const Field* f = const_cast<Fields&>(m_fields).find(name);
    if (!f)
        throw JetError::make(JetErrorCode::FieldNotFound,
                             "no field named '" + std::string(name) + "'", "Recordset");
    return f->GetValue();
}

void Recordset::SetCollect(std::string_view name, const Value& v) {
    // An unknown name raises FieldNotFound; otherwise SetValue applies the edit rules.
    m_fields(name).SetValue(v);
}

void Recordset::Requery() {
    m->requireOpen();
    // Dropping the statement, rather than marking it for resume, makes openCursor prepare a fresh
    // one that starts from the first row.
    m->cursor.reset();
    m->cursorDone = false;
    m->cursorNeedsResume = false;
    m->cursorSteps = 0;
    m->reached = 0;
    m->rowids.clear();
    m->tailRead = false;
    m->tail.clear();
    m->gap = 0;
    m->added.clear();
    m->addedSet.clear();
    m->pages.clear();
    m->editMode = EditMode::None;
    // Column types stay as they were decided at open, and the change stamp is not taken again; the
    // pages were cleared above anyway.
    m->openCursor();
    const bool any = m->ensureRow(0);
    m->at = any ? Impl::At::Row : Impl::At::Eof;
    m->index = 0;
    m->counted = any ? 1 : 0;
    m->currentDeleted = false;
}

void Recordset::Close() {
    m->close();
}

bool Recordset::IsOpen() const {
    return m->open && m->database->impl().isOpen();
}

// Fields

Value Field::GetValue() const {
    return m_owner->m->currentValue(m_index);
}

Field& Fields::operator[](int index) {
    if (index < 0 || index >= Count())
        throw JetError::make(
            JetErrorCode::FieldNotFound,
            "there is no field " + std::to_string(index) + " (fields are counted from 0)", "Field");
    return m_fields[static_cast<std::size_t>(index)];
}

Field* Fields::find(std::string_view name) {
    // The match ignores letter case, and the first match in column order wins.
    for (auto& f : m_fields)
        if (equalsNoCase(f.Name(), name)) return &f;
    return nullptr;
}

Field& Fields::operator()(std::string_view name) {
    if (Field* f = find(name)) return *f;
    throw JetError::make(JetErrorCode::FieldNotFound, "no field named '" + std::string(name) + "'",
                         "Field");
}

} // namespace tabulon::engine
