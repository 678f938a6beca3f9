#include "ui/views/GridSizing.h"

#include "ui/views/Grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <stdexcept>

namespace tabulon::ui {

namespace {

constexpr int kTwipsPerPixel = 15; // at 96 dpi, as the design positions are

// The room a cell's text needs beside the text itself: the view's text
// margins on both sides and the grid line.
int cellPadding(const Grid& grid) {
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    return 2 * margin + 1;
}

} // namespace

int sizedColumnWidth(int characters) {
    int width = 90 * characters;
    if (width < 1000) width += 200;
    if (width < 300) width = 400;
    return width;
}

int fittedColumnWidth(int characters, int textPixels) {
    return std::max(sizedColumnWidth(characters), textPixels * kTwipsPerPixel);
}

void sizeGridColumns(Grid& grid) {
    if (grid.Rows() <= 1 || grid.Cols() <= 1) return;
    const int columns = grid.Cols();
    const bool hasSecondRow = grid.Rows() > 2;
    const QFontMetrics cellFont = grid.fontMetrics();
    const int padding = cellPadding(grid);
    QHeaderView* header = grid.horizontalHeader();
    const bool measureHeader = grid.FixedRows() > 0 && !header->isHidden();
    for (int i = 0; i < columns && i < grid.Cols(); ++i) {
        QString s = grid.TextMatrix(1, i);
        int pixels = cellFont.horizontalAdvance(s);
        if (hasSecondRow) {
            QString second = grid.TextMatrix(2, i);
            pixels = std::max(pixels, cellFont.horizontalAdvance(second));
            if (second.size() >= s.size()) s = std::move(second);
        }
        pixels += padding;
        // The header's own measure: its font, margins and any sort arrow.
        if (measureHeader) pixels = std::max(pixels, header->sectionSizeHint(i));
        grid.SetColWidth(i, fittedColumnWidth(static_cast<int>(s.size()), pixels));
    }
}

void SizeGridColumns(QWidget* caller) {
    QWidget* active = QApplication::activeWindow();
    // While another program has the focus, the caller's window is the one
    // whose answer just changed.
    if (!active && caller) active = caller->window();
    if (!active) return;
    auto* grid = active->findChild<Grid*>(QStringLiteral("Grid1"));
    if (!grid) throw std::runtime_error("The active window has no grid named Grid1.");
    sizeGridColumns(*grid);
}

} // namespace tabulon::ui
