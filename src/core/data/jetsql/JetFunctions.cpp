// The one table of Jet functions. Conventions for the registered functions
// (sqlfunctions/ implements them): dates travel as ISO text
// 'YYYY-MM-DD HH:MM:SS', booleans as -1/0, and a Null argument gives Null
// unless VBA says otherwise for that function.
#include "core/data/jetsql/JetFunctions.h"

#include "core/base/AsciiText.h"

#include <array>

namespace tabulon::jetsql {
namespace {

using F = CallForm;
using R = ResultKind;
// Upper arity bound for Switch and Choose, which take open-ended argument lists, and call()
// rejects any call with more. Switch must also come in pairs, so its longest accepted call has 254
// arguments; Choose takes an index and up to 254 choices.
constexpr int kMany = 255;

// Each entry holds the Jet name, the SQLite name, the fewest and most arguments, the call form and
// the result kind. call() rejects a count outside the bounds, so Mid(s) fails while Mid(s, 2) and
// Mid(s, 2, 3) pass; Count(*) skips that check. Special entries leave the SQLite name empty
// because specialCall writes them as CASE, coalesce or IS NULL. Count, Sum, Avg, Min and Max use
// SQLite's built-in aggregates; the rest are registered jet_ functions. Arithmetic or Double
// aggregates over a Date argument are fed day counts by call().
constexpr std::array kFunctions = {
    // Text
    JetFunction{"Len", "jet_len", 1, 1, F::Function, R::Long},
    JetFunction{"Left", "jet_left", 2, 2, F::Function, R::Text},
    JetFunction{"Right", "jet_right", 2, 2, F::Function, R::Text},
    JetFunction{"Mid", "jet_mid", 2, 3, F::Function, R::Text},
    JetFunction{"InStr", "jet_instr", 2, 4, F::Function, R::Long},
    JetFunction{"InStrRev", "jet_instrrev", 2, 4, F::Function, R::Long},
    JetFunction{"UCase", "jet_ucase", 1, 1, F::Function, R::Text},
    JetFunction{"LCase", "jet_lcase", 1, 1, F::Function, R::Text},
    JetFunction{"Trim", "jet_trim", 1, 1, F::Function, R::Text},
    JetFunction{"LTrim", "jet_ltrim", 1, 1, F::Function, R::Text},
    JetFunction{"RTrim", "jet_rtrim", 1, 1, F::Function, R::Text},
    JetFunction{"Space", "jet_space", 1, 1, F::Function, R::Text},
    JetFunction{"String", "jet_string", 2, 2, F::Function, R::Text},
    JetFunction{"Replace", "jet_replace", 3, 6, F::Function, R::Text},
    JetFunction{"StrReverse", "jet_strreverse", 1, 1, F::Function, R::Text},
    JetFunction{"StrComp", "jet_strcomp", 2, 3, F::Function, R::Long},
    JetFunction{"Asc", "jet_asc", 1, 1, F::Function, R::Long},
    JetFunction{"AscW", "jet_asc", 1, 1, F::Function, R::Long},
    JetFunction{"Chr", "jet_chr", 1, 1, F::Function, R::Text},
    JetFunction{"ChrW", "jet_chr", 1, 1, F::Function, R::Text},
    JetFunction{"Format", "jet_format", 1, 4, F::Function, R::Text},
    JetFunction{"FormatNumber", "jet_formatnumber", 1, 5, F::Function, R::Text},
    JetFunction{"FormatCurrency", "jet_formatcurrency", 1, 5, F::Function, R::Text},
    JetFunction{"FormatPercent", "jet_formatpercent", 1, 5, F::Function, R::Text},
    JetFunction{"FormatDateTime", "jet_formatdatetime", 1, 2, F::Function, R::Text},
    // Conversion. CStr of a Date-typed argument is written jet_cstr_date(x),
    // which gives the general date text; the translator decides by type.
    JetFunction{"CStr", "jet_cstr", 1, 1, F::Function, R::Text},
    JetFunction{"CInt", "jet_cint", 1, 1, F::Function, R::Long},
    JetFunction{"CLng", "jet_clng", 1, 1, F::Function, R::Long},
    JetFunction{"CByte", "jet_cbyte", 1, 1, F::Function, R::Long},
    JetFunction{"CSng", "jet_cdbl", 1, 1, F::Function, R::Double},
    JetFunction{"CDbl", "jet_cdbl", 1, 1, F::Function, R::Double},
    JetFunction{"CCur", "jet_ccur", 1, 1, F::Function, R::Currency},
    JetFunction{"CDec", "jet_cdbl", 1, 1, F::Function, R::Double},
    JetFunction{"CDate", "jet_cdate", 1, 1, F::Function, R::Date},
    JetFunction{"CVDate", "jet_cdate", 1, 1, F::Function, R::Date},
    JetFunction{"CBool", "jet_cbool", 1, 1, F::Function, R::Boolean},
    JetFunction{"CVar", "jet_cvar", 1, 1, F::Function, R::Same},
    JetFunction{"Val", "jet_val", 1, 1, F::Function, R::Double},
    JetFunction{"Str", "jet_str", 1, 1, F::Function, R::Text},
    JetFunction{"Hex", "jet_hex", 1, 1, F::Function, R::Text},
    JetFunction{"Oct", "jet_oct", 1, 1, F::Function, R::Text},
    // Numbers
    JetFunction{"Int", "jet_int", 1, 1, F::Function, R::Same},
    JetFunction{"Fix", "jet_fix", 1, 1, F::Function, R::Same},
    JetFunction{"Abs", "jet_abs", 1, 1, F::Function, R::Same},
    JetFunction{"Sgn", "jet_sgn", 1, 1, F::Function, R::Long},
    JetFunction{"Sqr", "jet_sqr", 1, 1, F::Function, R::Double},
    JetFunction{"Round", "jet_round", 1, 2, F::Function, R::Same},
    JetFunction{"Partition", "jet_partition", 4, 4, F::Function, R::Text},
    JetFunction{"Exp", "jet_exp", 1, 1, F::Function, R::Double},
    JetFunction{"Log", "jet_log", 1, 1, F::Function, R::Double},
    JetFunction{"Sin", "jet_sin", 1, 1, F::Function, R::Double},
    JetFunction{"Cos", "jet_cos", 1, 1, F::Function, R::Double},
    JetFunction{"Tan", "jet_tan", 1, 1, F::Function, R::Double},
    JetFunction{"Atn", "jet_atn", 1, 1, F::Function, R::Double},
    JetFunction{"Rnd", "jet_rnd", 0, 1, F::Function, R::Double},
    // Dates
    JetFunction{"Now", "jet_now", 0, 0, F::Function, R::Date},
    JetFunction{"Date", "jet_date", 0, 0, F::Function, R::Date},
    JetFunction{"Time", "jet_time", 0, 0, F::Function, R::Date},
    JetFunction{"DateValue", "jet_datevalue", 1, 1, F::Function, R::Date},
    JetFunction{"TimeValue", "jet_timevalue", 1, 1, F::Function, R::Date},
    JetFunction{"DateSerial", "jet_dateserial", 3, 3, F::Function, R::Date},
    JetFunction{"TimeSerial", "jet_timeserial", 3, 3, F::Function, R::Date},
    JetFunction{"Year", "jet_year", 1, 1, F::Function, R::Long},
    JetFunction{"Month", "jet_month", 1, 1, F::Function, R::Long},
    JetFunction{"Day", "jet_day", 1, 1, F::Function, R::Long},
    JetFunction{"Hour", "jet_hour", 1, 1, F::Function, R::Long},
    JetFunction{"Minute", "jet_minute", 1, 1, F::Function, R::Long},
    JetFunction{"Second", "jet_second", 1, 1, F::Function, R::Long},
    JetFunction{"Weekday", "jet_weekday", 1, 2, F::Function, R::Long},
    JetFunction{"WeekdayName", "jet_weekdayname", 1, 3, F::Function, R::Text},
    JetFunction{"MonthName", "jet_monthname", 1, 2, F::Function, R::Text},
    JetFunction{"DateAdd", "jet_dateadd", 3, 3, F::Function, R::Date},
    JetFunction{"DateDiff", "jet_datediff", 3, 5, F::Function, R::Long},
    JetFunction{"DatePart", "jet_datepart", 2, 4, F::Function, R::Long},
    // Tests and choices
    JetFunction{"IsNumeric", "jet_isnumeric", 1, 1, F::Function, R::Boolean},
    JetFunction{"IsDate", "jet_isdate", 1, 1, F::Function, R::Boolean},
    JetFunction{"IsNull", "", 1, 1, F::Special, R::Boolean},  // (x IS NULL) * -1
    JetFunction{"IsEmpty", "", 1, 1, F::Special, R::Boolean}, // as IsNull
    JetFunction{"Nz", "", 1, 2, F::Special, R::Same},         // coalesce(x, y or '')
    JetFunction{"IIf", "", 3, 3, F::Special, R::Same},        // CASE WHEN
    JetFunction{"Switch", "", 2, kMany, F::Special, R::Same}, // CASE WHEN ... END
    JetFunction{"Choose", "", 2, kMany, F::Special, R::Same}, // CASE index WHEN
    // Aggregates
    JetFunction{"Count", "count", 1, 1, F::Aggregate, R::Long},
    JetFunction{"Sum", "sum", 1, 1, F::Aggregate, R::Arithmetic},
    JetFunction{"Avg", "avg", 1, 1, F::Aggregate, R::Double},
    JetFunction{"Min", "min", 1, 1, F::Aggregate, R::Same},
    JetFunction{"Max", "max", 1, 1, F::Aggregate, R::Same},
    JetFunction{"First", "jet_first", 1, 1, F::Aggregate, R::Same},
    JetFunction{"Last", "jet_last", 1, 1, F::Aggregate, R::Same},
    JetFunction{"StDev", "jet_stdev", 1, 1, F::Aggregate, R::Double},
    JetFunction{"StDevP", "jet_stdevp", 1, 1, F::Aggregate, R::Double},
    JetFunction{"Var", "jet_var", 1, 1, F::Aggregate, R::Double},
    JetFunction{"VarP", "jet_varp", 1, 1, F::Aggregate, R::Double},
};

} // namespace

// The span views the static array in place, so it stays valid for the whole run. It lists every
// entry, aliases included, so a caller sees AscW and Asc separately though both call jet_asc, and
// CSng, CDbl and CDec all call jet_cdbl.
std::span<const JetFunction> jetFunctions() {
    return kFunctions;
}

// A linear scan that ignores ASCII case: IIF, iif and IIf all find the same entry, and no two
// names in the table match each other. The pointer refers to the static table, so callers may keep
// it. Both call() and the aggregate test in GroupingCheck go through here.
const JetFunction* findJetFunction(std::string_view name) {
    for (const auto& f : kFunctions)
        if (equalsAsciiNoCase(f.jetName, name)) return &f;
    // Special-form names such as Nz still have entries, so only a name missing from the table gets
    // null, and call() then reports an undefined function.
    return nullptr;
}

} // namespace tabulon::jetsql
