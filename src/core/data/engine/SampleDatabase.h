// The sample database Tabulon writes when it has none: a few tables with
// every Jet type, made-up rows with the awkward cases (apostrophes, accents,
// Nulls), two stored queries, some form and module names, and MSysACEs
// marked unreadable as Jet's own permission table is.
#pragma once

#include <string>

namespace tabulon::engine {

// Creates the sample at path (a new file; an existing one is an error). The
// rows are the same on every run.
void writeSampleDatabase(const std::string& path);

} // namespace tabulon::engine
