/*
 * Reads a parameter row's value as text: a search box's current text, or else the stored Value's
 * text form.
 */
#include "core/data/sqlmodule/SQLmodule.h"

namespace tabulon {

SearchValueSource::~SearchValueSource() = default;

std::string ParameterRow::valueText() const {
    if (const auto* source = std::get_if<const SearchValueSource*>(&value))
        return *source ? (*source)->currentText() : std::string{};
    return std::get<Value>(value).toText();
}

} // namespace tabulon
