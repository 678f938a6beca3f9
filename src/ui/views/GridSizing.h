// Fits an answer grid's columns to its first two rows below the header. Runs
// on every mouse move over some windows, so it reads at most two cells per
// column.
#pragma once

namespace tabulon::ui {

class Grid;

// The width a column gets for a measured text of n characters.
int sizedColumnWidth(int characters);

void sizeGridColumns(Grid& grid);

// Sizes "Grid1" of the active window. Throws std::runtime_error when the
// active window has no such grid; does nothing while no window is active.
void SizeGridColumns();

} // namespace tabulon::ui
