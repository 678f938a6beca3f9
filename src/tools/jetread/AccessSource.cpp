/*
 * Reads tables from Jet and ACE files through libmdb and decodes the values itself into Cells. The
 * constructor opens the file, rejects files that are password-protected or whose catalog cannot be
 * read, and keeps the libmdb handle in Handle. catalog lists the objects; describe turns one
 * table's columns and indexes into a SourceTable; readRows walks that table's data pages and
 * passes each converted row to a callback; relationships reads MSysRelationships through describe
 * and readRows. Any damage throws a CannotOpenDatabase JetError instead of returning partial data.
 */
#include "tools/jetread/AccessSource.h"

#include "core/base/JetDate.h"
#include "core/base/JetError.h"
#include "core/data/jetfile/JetText.h"

// glib first: mdbtools.h includes it inside extern "C".
#include <glib.h>
#include <mdbtools.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace tabulon::jetread {

namespace {

constexpr int kDateTimeExtended = 0x14; // ACE 2019; libmdb does not know it
constexpr int kBigInt = 0x13;           // ACE 2016 Large Number
constexpr int kVarBinary = 0x11;        // as in MSysAccessObjects.Data
// The low 13 bits of a row slot hold the row's offset within its page.
constexpr int kOffsetMask = 0x1FFF;
constexpr int kPointerOrDeleted = 0x4000; // a row offset flag
// A memo or OLE value above this is taken as damage, not data.
constexpr std::uint32_t kMaxLongValue = 256u << 20;

// Reads a little-endian 32-bit value. The top byte is cast first, so the shift into bit 31 is done
// in unsigned arithmetic.
std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Builds the value from the last byte down, so p[0] ends up lowest. The result is then
// reinterpreted as signed.
std::int64_t le64(const unsigned char* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return static_cast<std::int64_t>(v);
}

// Every unreadable structure is reported as CannotOpenDatabase from DBEngine, so callers see one
// kind of error for all damage.
JetError damaged(const std::string& detail) {
    return JetError::make(JetErrorCode::CannotOpenDatabase, detail, "DBEngine");
}

// Jet keeps the database password XOR-ed with a fixed mask at offset 0x42;
// with no password the stored bytes are the mask itself. Jet 4 mixes the
// creation date into every other pair of bytes, so only the fixed pairs are
// compared there (a one-character password slips through and then fails later
// as an unreadable file).
bool hasPassword(const std::string& path, bool jet3) {
    static const unsigned char jet3Mask[20] = {0x86, 0xfb, 0xec, 0x37, 0x5d, 0x44, 0x9c,
                                               0xfa, 0xc6, 0x5e, 0x28, 0xe6, 0x13, 0xb6,
                                               0x8a, 0x60, 0x54, 0x94, 0x7b, 0x36};
    static const unsigned char jet4Fixed[20] = {0xec, 0x37, 0x9c, 0xfa, 0x28, 0xe6, 0x8a,
                                                0x60, 0x7b, 0x36, 0xdf, 0xb1, 0x13, 0x43,
                                                0xb1, 0x33, 0x79, 0x5b, 0x7c, 0x2a};
    // This helper process holds no SQLite lock on its input, so closing a
    // descriptor on it releases nothing.
    std::ifstream in(path, std::ios::binary);
    // Reads the 0x42-byte prefix plus 40 password bytes. A file too short to hold them counts as
    // having no password.
    unsigned char header[0x42 + 40] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    const unsigned char* pw = header + 0x42;
    if (jet3) return std::memcmp(pw, jet3Mask, sizeof jet3Mask) != 0;
    // Each group of four Jet 4 bytes has its bytes 2 and 3 compared with the next fixed pair. For
    // example, group 1 checks pw[6] and pw[7] against jet4Fixed[2] and jet4Fixed[3].
    for (int i = 0; i < 10; ++i)
        if (pw[4 * i + 2] != jet4Fixed[2 * i] || pw[4 * i + 3] != jet4Fixed[2 * i + 1]) return true;
    return false;
}

// Jet's magic followed by garbage also fails the password check; a real
// file, protected or not, is made of whole pages.
bool wholePages(const std::string& path, bool jet3) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // For example, a 12288-byte Jet 4 file is three 4096-byte pages and passes, while a 6000-byte
    // file fails both tests.
    const std::uintmax_t page = jet3 ? 2048 : 4096;
    return !ec && size >= 2 * page && size % page == 0;
}

// Memo and OLE values: a 12-byte header in the row, the data inline, on one
// other row, or on a chain of rows each starting with the next one's address.
void readLongValue(MdbHandle* mdb, const unsigned char* field, int size, std::string& out) {
    // out is cleared first, so every return leaves only this value in it.
    out.clear();
    if (size < MDB_MEMO_OVERHEAD) throw damaged("a memo or OLE value is cut short");
    // The top two bits of the header choose how the value is stored, and the low 30 bits give its
    // length. For example, 0x80000005 is a 5-byte value stored inline.
    const std::uint32_t header = le32(field);
    const std::uint32_t length = header & 0x3FFFFFFF;
    if (length > kMaxLongValue) throw damaged("a memo or OLE value has an impossible length");
    // An inline value follows the 12-byte header in the same field, so it must fit in size minus
    // that header.
    if (header & 0x80000000) {
        if (length > static_cast<std::uint32_t>(size - MDB_MEMO_OVERHEAD))
            throw damaged("an inline memo or OLE value overruns its row");
        out.assign(reinterpret_cast<const char*>(field + MDB_MEMO_OVERHEAD), length);
        return;
    }
    // Otherwise bytes 4 to 7 hold the address, passed to mdb_find_pg_row, of the first row (or the
    // only row) that holds the data.
    int pgRow = static_cast<int>(le32(field + 4));
    const bool single = header & 0x40000000;
    // At most 16 MiB is reserved in advance, so a large stated length costs memory only as the
    // data is actually found.
    out.reserve(std::min<std::uint32_t>(length, 16u << 20));
    // Each link carries at least one byte, so a longer chain is a loop.
    for (std::uint32_t links = 0; out.size() < length; ++links) {
        void* buf = nullptr;
        int offset = 0;
        size_t rowLength = 0;
        if (pgRow == 0 || links > length || mdb_find_pg_row(mdb, pgRow, &buf, &offset, &rowLength))
            throw damaged("a memo or OLE value points to a missing page");
        const auto* row = static_cast<const unsigned char*>(buf) + offset;
        // A single-row value is the first length bytes of that row, and any bytes after them are
        // ignored.
        if (single) {
            if (rowLength < length) throw damaged("a memo or OLE value is cut short");
            out.assign(reinterpret_cast<const char*>(row), length);
            return;
        }
        if (rowLength <= 4) throw damaged("a memo or OLE value has an empty link");
        // Each chain row starts with the 4-byte address of the next row, and only the bytes still
        // wanted are taken. For example, a 10-byte value spread over rows carrying 6 and 8 data
        // bytes takes 6 bytes, then 4.
        const size_t take = std::min<size_t>(rowLength - 4, length - out.size());
        out.append(reinterpret_cast<const char*>(row + 4), take);
        pgRow = static_cast<int>(le32(row));
    }
}

// Formats 16 bytes as a braced GUID. The first three groups are printed with their bytes reversed,
// and the last eight bytes in stored order. The 40-byte buffer holds the 38 characters plus the
// terminator.
std::string guidText(const unsigned char* p) {
    char buf[40];
    std::snprintf(buf, sizeof buf,
                  "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", p[3],
                  p[2], p[1], p[0], p[5], p[4], p[7], p[6], p[8], p[9], p[10], p[11], p[12], p[13],
                  p[14], p[15]);
    return buf;
}

// Maps libmdb's column type to a DaoType. A size is kept only for binary, varbinary and text
// columns, and precision and scale only for numeric columns.
ColumnType columnTypeOf(const MdbColumn* col, bool jet3) {
    ColumnType t;
    switch (col->col_type) {
    case MDB_BOOL:
        t.type = DaoType::Boolean;
        break;
    case MDB_BYTE:
        t.type = DaoType::Byte;
        break;
    case MDB_INT:
        t.type = DaoType::Integer;
        break;
    case MDB_LONGINT:
        t.type = DaoType::Long;
        t.autoNumber = col->is_long_auto;
        break;
    case MDB_MONEY:
        t.type = DaoType::Currency;
        break;
    case MDB_FLOAT:
        t.type = DaoType::Single;
        break;
    case MDB_DOUBLE:
        t.type = DaoType::Double;
        break;
    case MDB_DATETIME:
        t.type = DaoType::Date;
        break;
    case MDB_BINARY:
        t.type = DaoType::Binary;
        t.size = col->col_size;
        break;
    case MDB_TEXT:
        t.type = DaoType::Text;
        // Outside Jet 3, the stored byte size is halved to give characters, so a size of 510
        // becomes 255.
        t.size = jet3 ? col->col_size : col->col_size / 2;
        break;
    case MDB_OLE:
        t.type = DaoType::LongBinary;
        break;
    case MDB_MEMO:
        t.type = DaoType::Memo;
        break;
    case MDB_REPID:
        t.type = DaoType::Guid;
        break;
    case MDB_NUMERIC:
        t.type = DaoType::Decimal;
        t.precision = col->col_prec;
        t.scale = col->col_scale;
        break;
    case kBigInt:
        t.type = DaoType::BigInt;
        break;
    case kVarBinary:
        t.type = DaoType::VarBinary;
        t.size = col->col_size;
        break;
    case kDateTimeExtended:
        t.type = DaoType::Date;
        break;
    default:
        t.type = DaoType::Memo;
        break; // complex and unknown: read as Null
    }
    return t;
}

// Empty text means the column's values are read; any other text says why they stay Null, and
// readRows checks it before every value. Complex, Date/Time Extended and calculated columns are
// refused before the type list, so a calculated column of a known type is still skipped.
std::string unreadableReason(const MdbColumn* col) {
    if (col->col_type == MDB_COMPLEX)
        return "complex column (attachment or multi-value): values not read";
    if (col->col_type == kDateTimeExtended) return "Date/Time Extended column: values not read";
    if (mdb_col_get_prop(col, "Expression"))
        return "calculated column: values not read (expression " +
               std::string(mdb_col_get_prop(col, "Expression")) + ")";
    switch (col->col_type) {
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_DATETIME:
    case MDB_BINARY:
    case MDB_TEXT:
    case MDB_OLE:
    case MDB_MEMO:
    case MDB_REPID:
    case MDB_NUMERIC:
    case kBigInt:
    case kVarBinary:
        return {};
    default:
        return "column of unknown type " + std::to_string(col->col_type) + ": values not read";
    }
}

// MSysRelationships.grbit.
constexpr std::int64_t kRelationNotEnforced = 0x2;
constexpr std::int64_t kRelationCascadeUpdate = 0x100;
constexpr std::int64_t kRelationCascadeDelete = 0x1000;

// A missing property reads as empty text.
std::string propertyText(const MdbColumn* col, const char* name) {
    const char* value = mdb_col_get_prop(col, name);
    return value ? value : "";
}

// Lets TablePtr free the table definition with libmdb's own call on every exit, including the
// throws in openTable and readRows.
struct TableCloser {
    void operator()(MdbTableDef* t) const { mdb_free_tabledef(t); }
};
using TablePtr = std::unique_ptr<MdbTableDef, TableCloser>;

} // namespace

// Owns the open libmdb handle. The constructor creates it and the destructor deletes it.
struct AccessSource::Handle {
    MdbHandle* mdb = nullptr;
};

AccessSource::AccessSource(const std::string& path) : m_handle(new Handle) {
    m_handle->mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    MdbHandle* mdb = m_handle->mdb;
    // A constructor that throws never runs its destructor, so each failure path here closes libmdb
    // and frees Handle itself.
    if (!mdb) {
        delete m_handle;
        throw damaged(path);
    }
    const auto version = mdb->f->jet_version;
    m_jet3 = version == MDB_VER_JET3;
    // Any version that is neither Jet 3 nor Jet 4 is named ACE.
    m_format = m_jet3 ? "Jet3" : version == MDB_VER_JET4 ? "Jet4" : "ACE";
    std::string problem;
    const bool password = hasPassword(path, m_jet3);
    // A password mark on a file of whole pages means the file is protected. Otherwise the catalog
    // is tried first: if it cannot be read, the file is reported as damaged, and a password is
    // reported only when the catalog reads and the mark is present.
    if (password && wholePages(path, m_jet3))
        problem = "password";
    else if (!mdb_read_catalog(mdb, MDB_ANY))
        problem = "catalog";
    else if (password)
        problem = "password";
    if (!problem.empty()) {
        mdb_close(mdb);
        delete m_handle;
        if (problem == "password")
            throw JetError::make(JetErrorCode::NotValidPassword, path, "DBEngine");
        throw damaged(path + " (its catalog cannot be read)");
    }
    // A bound memo would be cut at this size; values are read unbound, but
    // libmdb still sizes some buffers by it.
    mdb_set_bind_size(mdb, MDB_BIND_SIZE);
}

AccessSource::~AccessSource() {
    mdb_close(m_handle->mdb);
    delete m_handle;
}

// Returns one SourceObject for each catalog entry, in catalog order, with its name, libmdb object
// type and table page.
std::vector<SourceObject> AccessSource::catalog() const {
    MdbHandle* mdb = m_handle->mdb;
    std::vector<SourceObject> out;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        out.push_back(
            {entry->object_name, entry->object_type, static_cast<unsigned long>(entry->table_pg)});
    }
    return out;
}

namespace {

// Finds the first table entry with exactly this name, then reads its definition and columns. A
// name with no table entry is reported as damage.
TablePtr openTable(MdbHandle* mdb, const std::string& name) {
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && name == entry->object_name) {
            TablePtr table(mdb_read_table(entry));
            if (!table || !mdb_read_columns(table.get()))
                throw damaged("the definition of table " + name + " cannot be read");
            return table;
        }
    }
    throw damaged("table " + name + " is listed but not found");
}

} // namespace

// Reads the definition only, not the rows. expectedRows is the stored row count, which readRows
// later compares with the number of rows it finds.
SourceTable AccessSource::describe(const std::string& name) {
    MdbHandle* mdb = m_handle->mdb;
    TablePtr table = openTable(mdb, name);
    SourceTable out;
    out.name = name;
    out.expectedRows = table->num_rows;
    for (unsigned i = 0; i < table->num_cols; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        SourceColumn c;
        c.name = col->name;
        c.type = columnTypeOf(col, m_jet3);
        // The raw libmdb type is kept alongside the DaoType, because readRows decodes values by
        // the raw type.
        c.mdbType = col->col_type;
        c.unreadable = unreadableReason(col);
        // Required comes from the column property text "yes". An index with the required flag can
        // also set it below.
        c.required = propertyText(col, "Required") == "yes";
        c.defaultValue = propertyText(col, "DefaultValue");
        c.validationRule = propertyText(col, "ValidationRule");
        out.columns.push_back(std::move(c));
    }
    // libmdb 1.0 returns NULL here whatever it read; the list is the table's.
    mdb_read_indices(table.get());
    GPtrArray* indexes = table->indices;
    for (unsigned i = 0; indexes && i < indexes->len; ++i) {
        auto* index = static_cast<MdbIndex*>(g_ptr_array_index(indexes, i));
        // 2: the index Jet keeps for a relationship's foreign side.
        if (index->index_type == 2) continue;
        SourceIndex read{index->name, {}, {}, (index->flags & MDB_IDX_UNIQUE) != 0};
        // Keys beyond MDB_MAX_IDX_COLS are not read, even when num_keys says there are more.
        for (unsigned k = 0; k < index->num_keys && k < MDB_MAX_IDX_COLS; ++k) {
            const int column = index->key_col_num[k] - 1; // numbered from 1
            // A key number of 0, or one above the column count, names no column and is damage. For
            // example, key 3 in a two-column table gives index 2, which is out of range.
            if (column < 0 || column >= static_cast<int>(out.columns.size()))
                throw damaged("index " + read.name + " of table " + name + " names no column");
            read.columns.push_back(column);
            read.descending.push_back(index->key_col_order[k] == MDB_DESC);
            if (index->flags & MDB_IDX_REQUIRED) out.columns[column].required = true;
        }
        // An index with no keys is dropped.
        if (read.columns.empty()) continue;
        // Type 1 marks the primary key. Only the first such index becomes primaryKey, and any
        // later one is kept as an ordinary index.
        if (index->index_type == 1 && out.primaryKey.empty())
            out.primaryKey = read.columns;
        else
            out.indexes.push_back(std::move(read));
    }
    return out;
}

// Returns no relationships when MSysRelationships is absent. Rows are grouped by relationship name
// and then by icolumn, so each relationship's column pairs come out in icolumn order. A
// relationship whose grbit has the not-enforced bit set is left out.
std::vector<SourceRelationship> AccessSource::relationships() {
    std::vector<SourceRelationship> out;
    const auto objects = catalog();
    const bool present = std::any_of(objects.begin(), objects.end(), [](const SourceObject& o) {
        return o.mdbType == MDB_TABLE && o.name == "MSysRelationships";
    });
    if (!present) return out;
    SourceTable t = describe("MSysRelationships");
    // Columns are found by name, so their order in MSysRelationships does not matter. A missing
    // column is damage.
    auto at = [&](const char* column) {
        for (size_t i = 0; i < t.columns.size(); ++i)
            if (t.columns[i].name == column) return static_cast<int>(i);
        throw damaged(std::string("MSysRelationships has no column ") + column);
    };
    const int name = at("szRelationship"), flags = at("grbit"), position = at("icolumn"),
              child = at("szObject"), childColumn = at("szColumn"),
              parent = at("szReferencedObject"), parentColumn = at("szReferencedColumn");
    // One row per column pair; icolumn orders the pairs of one relationship.
    std::map<std::string, std::map<std::int64_t, std::vector<Cell>>> rows;
    readRows(t, [&](const std::vector<Cell>& c) {
        // Rows whose name is not text are skipped. When a name and icolumn repeat, the later row
        // wins.
        if (c[name].kind == Cell::Text) rows[c[name].bytes][c[position].integer] = c;
    });
    for (const auto& [relationName, pairs] : rows) {
        // The flags and the two table names come from the row with the lowest icolumn. For
        // example, grbit 0x1100 sets both cascade update and cascade delete, while grbit 0x2 drops
        // the relationship.
        const std::vector<Cell>& first = pairs.begin()->second;
        const std::int64_t grbit = first[flags].integer;
        if (grbit & kRelationNotEnforced) continue;
        SourceRelationship r{relationName,
                             first[child].bytes,
                             first[parent].bytes,
                             {},
                             {},
                             (grbit & kRelationCascadeUpdate) != 0,
                             (grbit & kRelationCascadeDelete) != 0};
        for (const auto& [pos, c] : pairs) {
            r.childColumns.push_back(c[childColumn].bytes);
            r.parentColumns.push_back(c[parentColumn].bytes);
        }
        out.push_back(std::move(r));
    }
    return out;
}

// Opens the table again and checks its column count against source, because cells are indexed by
// source's columns. cells is one vector, reused for every row and passed to onRow by reference, so
// onRow must copy anything it keeps. text is a scratch buffer for memo values.
void AccessSource::readRows(const SourceTable& source,
                            const std::function<void(const std::vector<Cell>&)>& onRow) {
    MdbHandle* mdb = m_handle->mdb;
    TablePtr table = openTable(mdb, source.name);
    if (table->num_cols != source.columns.size())
        throw damaged("table " + source.name + " changed while being read");
    std::vector<MdbField> fields(table->num_cols);
    std::vector<Cell> cells(table->num_cols);
    std::string text(4096, '\0');
    // page points at libmdb's page buffer, and the field offsets from mdb_crack_row are relative
    // to it.
    const unsigned char* page = mdb->pg_buf;
    long long rows = 0;

    // Cracks one row into fields, then converts each field into the cell for its column number.
    // f.colnum, not i, picks the cell.
    auto convertRow = [&](int start, size_t size) {
        if (mdb_crack_row(table.get(), start, size, fields.data()) < 0)
            throw damaged("a row of table " + source.name + " cannot be read");

        for (unsigned i = 0; i < table->num_cols; ++i) {
            const MdbField& f = fields[i];
            const SourceColumn& col = source.columns[f.colnum];
            Cell& cell = cells[f.colnum];
            // Each cell starts as Null, so a skipped, null or unhandled value never keeps the
            // previous row's kind.
            cell.kind = Cell::Null;
            if (!col.unreadable.empty()) continue;
            if (col.mdbType == MDB_BOOL) {
                cell.kind = Cell::Integer;
                cell.integer = f.is_null ? 0 : -1; // the value is the null bit itself
                continue;
            }
            if (f.is_null) continue;
            const unsigned char* v = page + f.start;
            // Every value must lie wholly within the page, and need then checks that each
            // fixed-size type has its full width.
            if (f.start < 0 || f.siz < 0 || f.start + f.siz > mdb->fmt->pg_size)
                throw damaged("a value of table " + source.name + " lies outside its page");
            auto need = [&](int bytes) {
                if (f.siz < bytes)
                    throw damaged("a value of table " + source.name + " is cut short");
            };
            switch (col.mdbType) {
            case MDB_BYTE:
                need(1);
                cell.kind = Cell::Integer;
                cell.integer = v[0];
                break;
            case MDB_INT:
                need(2);
                cell.kind = Cell::Integer;
                // The value is sign-extended through int16_t, so the bytes 0xFF 0xFF give -1.
                cell.integer = static_cast<std::int16_t>(v[0] | (v[1] << 8));
                break;
            case MDB_LONGINT:
                need(4);
                cell.kind = Cell::Integer;
                cell.integer = static_cast<std::int32_t>(le32(v));
                break;
            case kBigInt:
                need(8);
                cell.kind = Cell::Integer;
                cell.integer = le64(v);
                break;
            case MDB_MONEY:
                need(8);
                cell.kind = Cell::Real;
                // Currency is a signed count of ten-thousandths, so a stored 123450 gives 12.345.
                cell.real = static_cast<double>(le64(v)) / 10000.0;
                break;
            case MDB_FLOAT: {
                need(4);
                std::uint32_t bits = le32(v);
                float x;
                std::memcpy(&x, &bits, 4);
                cell.kind = Cell::Real;
                cell.real = x;
                break;
            }
            case MDB_DOUBLE: {
                need(8);
                std::int64_t bits = le64(v);
                std::memcpy(&cell.real, &bits, 8);
                cell.kind = Cell::Real;
                break;
            }
            case MDB_DATETIME: {
                need(8);
                std::int64_t bits = le64(v);
                double days;
                std::memcpy(&days, &bits, 8);
                // Jet's own range: years 100 to 9999.
                if (!std::isfinite(days) || days < -657434.0 || days >= 2958466.0)
                    throw damaged("a date in table " + source.name + " is out of range");
                cell.kind = Cell::Text;
                cell.bytes = toIsoText(DateValue{days});
                break;
            }
            case MDB_REPID:
                need(16);
                cell.kind = Cell::Text;
                cell.bytes = guidText(v);
                break;
            case MDB_NUMERIC: {
                // A numeric value needs 17 bytes. Its digits come from libmdb's own formatter,
                // whose string is freed here.
                need(17);
                char* s = mdb_numeric_to_string(mdb, f.start, col.type.scale, col.type.precision);
                std::string digits = s ? s : "";
                g_free(s);
                // Real when a double holds every digit, else the exact text.
                size_t significant = 0;
                for (char c : digits)
                    significant += (c >= '0' && c <= '9');
                // Only digits are counted, so "-123.45" has 5 and becomes Real, while an 18-digit
                // value stays text and keeps every digit.
                if (significant <= 15) {
                    cell.kind = Cell::Real;
                    cell.real = std::strtod(digits.c_str(), nullptr);
                } else {
                    cell.kind = Cell::Text;
                    cell.bytes = digits;
                }
                break;
            }
            case MDB_BINARY:
            case kVarBinary:
                cell.kind = Cell::Blob;
                cell.bytes.assign(reinterpret_cast<const char*>(v), f.siz);
                break;
            case MDB_OLE:
                cell.kind = Cell::Blob;
                // OLE data may lie on other rows, and readLongValue follows them.
                readLongValue(mdb, v, f.siz, cell.bytes);
                break;
            case MDB_TEXT:
            case MDB_MEMO: {
                const unsigned char* data = v;
                size_t length = f.siz;
                if (col.mdbType == MDB_MEMO) {
                    readLongValue(mdb, v, f.siz, text);
                    data = reinterpret_cast<const unsigned char*>(text.data());
                    length = text.size();
                }
                cell.kind = Cell::Text;
                // Jet 3 text goes through libmdb's converter into a buffer of four bytes per input
                // byte, plus one. A result of zero or less gives empty text.
                if (m_jet3) {
                    std::string raw(reinterpret_cast<const char*>(data), length);
                    std::string out(length * 4 + 1, '\0');
                    int n = mdb_unicode2ascii(mdb, raw.data(), raw.size(), out.data(), out.size());
                    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
                    cell.bytes = std::move(out);
                } else {
                    cell.bytes = jetfile::decodeJet4Text(data, length);
                }
                break;
            }
            default:
                break;
            }
        }
        // onRow runs once for each live row, after all of its columns are converted.
        onRow(cells);
    };

    // Rows are walked here rather than with mdb_fetch_row so that each row is
    // cracked once, with its null mask.
    mdb_rewind_table(table.get());
    // Walks each data page of the table. The number of slots comes from the page's row count, and
    // mdb_find_row gives each slot's offset and size.
    while (mdb_read_next_dpg(table.get())) {
        const int slots = mdb_get_int16(mdb->pg_buf, mdb->fmt->row_count_offset);
        for (int slot = 0; slot < slots; ++slot) {
            int start = 0;
            size_t size = 0;
            const int found = mdb_find_row(mdb, slot, &start, &size);
            // 0x4000 alone: a row that grew and moved left its new address
            // here; the row itself is met where it now lives, flagged 0x8000.
            // Both flags: deleted.
            if (start & kPointerOrDeleted) continue;
            // Any other failed lookup, or a row of size zero, is damage rather than a skipped row.
            if (found != 0 || size == 0)
                throw damaged("a row of table " + source.name + " cannot be found");
            // Only rows that are actually converted count toward the shortfall test at the end.
            ++rows;
            // The mask strips the flag bits, such as 0x8000 on a moved row, and leaves the offset.
            convertRow(start & kOffsetMask, size);
        }
    }
    // The stored count may lag behind (Access updates it lazily), so only a
    // shortfall counts as damage.
    if (rows < source.expectedRows)
        throw damaged("table " + source.name + " holds " + std::to_string(source.expectedRows) +
                      " rows but only " + std::to_string(rows) + " could be read");
}

} // namespace tabulon::jetread
