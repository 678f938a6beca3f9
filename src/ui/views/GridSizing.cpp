#include "ui/views/GridSizing.h"

#include "ui/views/Grid.h"

#include <QApplication>
#include <QWidget>

#include <stdexcept>

namespace tabulon::ui {

int sizedColumnWidth(int characters) {
    int width = 90 * characters;
    if (width < 1000) width += 200;
    if (width < 300) width = 400;
    return width;
}

void sizeGridColumns(Grid& grid) {
    if (grid.Rows() <= 1 || grid.Cols() <= 1) return;
    const int columns = grid.Cols();
    const bool hasSecondRow = grid.Rows() > 2;
    for (int i = 0; i < columns && i < grid.Cols(); ++i) {
        QString s = grid.TextMatrix(1, i);
        if (hasSecondRow) {
            QString second = grid.TextMatrix(2, i);
            if (second.size() >= s.size()) s = std::move(second);
        }
        grid.SetColWidth(i, sizedColumnWidth(static_cast<int>(s.size())));
    }
}

void SizeGridColumns() {
    QWidget* active = QApplication::activeWindow();
    if (!active) return;
    auto* grid = active->findChild<Grid*>(QStringLiteral("Grid1"));
    if (!grid) throw std::runtime_error("The active window has no grid named Grid1.");
    sizeGridColumns(*grid);
}

} // namespace tabulon::ui
