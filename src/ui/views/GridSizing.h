// Fits an answer grid's columns to its first two rows below the header and to
// the header itself. Runs on every mouse move over some windows, so it reads
// at most two cells and the header per column.
#pragma once

class QWidget;

namespace tabulon::ui {

class Grid;

// The width a column gets for a measured text of n characters: the least
// width a column is given, whatever the font.
int sizedColumnWidth(int characters);
// The width for a text of n characters that needs textPixels on screen: the
// wider of the two, so no text is cut at the window's font.
int fittedColumnWidth(int characters, int textPixels);

void sizeGridColumns(Grid& grid);

// Sizes "Grid1" of the active window, or of the caller's window while no
// window of the program is active. Throws std::runtime_error when that window
// has no such grid; does nothing without either.
void SizeGridColumns(QWidget* caller = nullptr);

} // namespace tabulon::ui
