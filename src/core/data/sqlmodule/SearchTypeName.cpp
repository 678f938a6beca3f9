/*
 * Maps a column's DAO type to the type name the query form records for it. Text, Memo and GUID all
 * become "vbString", and the three binary kinds become "vbArray".
 */
#include "core/data/sqlmodule/SearchTypeName.h"

namespace tabulon {

std::string searchTypeName(DaoType type) {
    switch (type) {
    case DaoType::Text:
    case DaoType::Memo:
    case DaoType::Guid:
        return "vbString";
    case DaoType::Date:
        return "vbDate";
    case DaoType::Boolean:
        return "vbBoolean";
    case DaoType::Byte:
        return "vbByte";
    case DaoType::Integer:
        return "vbInteger";
    case DaoType::Long:
        return "vbLong";
    case DaoType::BigInt:
        return "vbLongLong";
    case DaoType::Currency:
        return "vbCurrency";
    case DaoType::Single:
        return "vbSingle";
    case DaoType::Double:
        return "vbDouble";
    case DaoType::Decimal:
        return "vbDecimal";
    case DaoType::Binary:
    case DaoType::VarBinary:
    case DaoType::LongBinary:
        return "vbArray";
    case DaoType::Unknown:
        break;
    }
    // Unknown, and any enumerator value the switch does not list, ends here as "vbVariant". That
    // is neither "vbString" nor "vbDate".
    return "vbVariant";
}

} // namespace tabulon
