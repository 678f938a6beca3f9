// The answer windows' sort entries.
#pragma once

class QMenu;

namespace tabulon::ui {

class Grid;

// Appends "Sort Ascending" and "Sort Descending" on the grid's current
// column; a sort that fails is reported and leaves the answer as it was.
void addGridSortCommands(QMenu* menu, Grid* grid);

} // namespace tabulon::ui
