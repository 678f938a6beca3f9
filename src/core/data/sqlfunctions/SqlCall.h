// Reading SQLite arguments as VBA reads its arguments, and writing results in
// the forms native databases store: dates as ISO text, booleans as -1/0.
#pragma once

#include "core/base/Value.h"

#include <sqlite3.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tabulon::sqlfn {

// Thrown by argument readers; the function wrapper raises it as Jet's 3464
// (see FunctionError.h).
class ArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void mismatch(const std::string& message);

// VBA's text for a double: up to 15 significant digits, 1E+20 style.
std::string doubleText(double d);
// VBA's reading of a numeric text ("  12.5 ", "1e3", "&HFF", "-.5").
bool parseVbaNumber(std::string_view text, double& out);

class Call {
public:
    Call(sqlite3_context* ctx, int argc, sqlite3_value** argv) : m_ctx(ctx), m_args(argv, argc) {}

    int count() const { return static_cast<int>(m_args.size()); }
    bool has(int i) const { return i < count(); }
    sqlite3_value* raw(int i) const { return m_args[static_cast<std::size_t>(i)]; }
    sqlite3_context* context() const { return m_ctx; }

    bool isNull(int i) const;
    bool anyNull() const;
    bool isText(int i) const { return sqlite3_value_type(raw(i)) == SQLITE_TEXT; }
    bool isInteger(int i) const { return sqlite3_value_type(raw(i)) == SQLITE_INTEGER; }

    // The argument as VBA's CStr would give it (numbers in VBA's form).
    std::string text(int i) const;
    // A number; texts that read as numbers or dates count, others fail.
    double number(int i) const;
    // A whole number, rounded half to even as VBA's CLng does.
    std::int64_t whole(int i) const;
    // A date: ISO text, the date forms users type, or a day count.
    DateValue date(int i) const;
    // The argument, or fallback when it was left out or is Null.
    std::int64_t wholeOr(int i, std::int64_t fallback) const;

    void setNull() const { sqlite3_result_null(m_ctx); }
    void setText(const std::string& s) const;
    void setInt(std::int64_t v) const { sqlite3_result_int64(m_ctx, v); }
    void setDouble(double v) const;
    void setBool(bool v) const { sqlite3_result_int(m_ctx, v ? -1 : 0); }
    void setDate(DateValue d) const;
    void setValue(sqlite3_value* v) const { sqlite3_result_value(m_ctx, v); }

private:
    sqlite3_context* m_ctx;
    std::span<sqlite3_value*> m_args;
};

using ScalarBody = void (*)(const Call&);

struct ScalarFunction {
    const char* name;
    int minArgs;
    int maxArgs;
    ScalarBody body;
    bool deterministic = true;
};

// Runs a body, raising its ArgumentError as Jet's 3464.
void runScalar(sqlite3_context* ctx, int argc, sqlite3_value** argv);

// The functions of each group, for registration.
std::span<const ScalarFunction> textFunctions();
std::span<const ScalarFunction> conversionFunctions();
std::span<const ScalarFunction> numberFunctions();
std::span<const ScalarFunction> dateFunctions();
std::span<const ScalarFunction> formatFunctions();
std::span<const ScalarFunction> operatorFunctions();

} // namespace tabulon::sqlfn
