// Taking an answer out of its window: the whole answer to a CSV file, the
// selected cells to the clipboard as tab-separated text.
#pragma once

#include <QString>

class QMenu;

namespace tabulon::ui {

class Grid;

// The selected cells (the current cell when none is selected), tab-separated,
// one line per row, quoted where a cell holds a tab, quote or line break.
QString selectedCellsText(const Grid& grid);

// Asks for a file and writes every row of the grid's answer to it, not just
// the rows on screen. A progress window with Cancel shows on big answers; a
// cancelled export leaves no file behind. False when cancelled or failed
// (the failure is reported).
bool exportGridToCsv(Grid& grid);

// Appends the copy and export commands to a window's " Data " menu.
void addAnswerDataCommands(QMenu* dataMenu, Grid* grid);

} // namespace tabulon::ui
