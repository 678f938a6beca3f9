// The Load SQL window: the saved queries of the settings database in a grid.
// Loading one points the query window at the saved database, makes the saved
// statement the current SQL and runs the query window's own commands to open
// the database, run the statement and show the answer.
#pragma once

#include <QMainWindow>

class QLabel;

namespace tabulon::ui {

class DataControl;
class Grid;

class loadSQLfrm : public QMainWindow {
    Q_OBJECT
public:
    explicit loadSQLfrm(QWidget* parent = nullptr);
    ~loadSQLfrm() override;

    // The load step: every row of the SQL table, read once. Throws what the
    // engine refuses; the window stays usable.
    void load();

    void loadOpt_Click();
    void Grid1_DblClick();

    Grid* grid1() const { return m_grid1; }

private:
    void buildMenus();
    void loadSavedQuery(int row);

    DataControl* m_data1;
    QLabel* m_lbl1;
    Grid* m_grid1;
    QLabel* m_ct;
};

// The Load SQL window, loaded (its load step run once) on first use. A load
// step that failed still leaves the window loaded; the failure is thrown after.
loadSQLfrm* loadLoadSqlWindow();

} // namespace tabulon::ui
