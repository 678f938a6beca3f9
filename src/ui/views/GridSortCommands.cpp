/*
 * Puts two actions on the menu whose triggers call the grid's Sort with the entry's order number,
 * 1 or 2. A std::exception from Sort goes to ReportDataError and ends inside the slot.
 */
#include "ui/views/GridSortCommands.h"

#include "ui/shell/ErrorReport.h"
#include "ui/views/Grid.h"

#include <QAction>
#include <QMenu>

#include <exception>

namespace tabulon::ui {

void addGridSortCommands(QMenu* menu, Grid* grid) {
    const struct {
        const char* caption;
        const char* name;
        int order;
    } entries[] = {{"Sort Ascending", "sort1Cho", 1}, {"Sort Descending", "sort2Cho", 2}};
    for (const auto& entry : entries) {
        QAction* action = menu->addAction(QString::fromLatin1(entry.caption));
        action->setObjectName(QString::fromLatin1(entry.name));
        // With the grid as the connection's context, the connection ends when the grid is
        // destroyed.
        QObject::connect(action, &QAction::triggered, grid, [grid, order = entry.order] {
            try {
                grid->Sort(order);
            } catch (const std::exception& e) {
                ReportDataError(e);
            }
        });
    }
}

} // namespace tabulon::ui
