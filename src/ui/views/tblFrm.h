// The Table View window: one record source (the current statement, or a
// stored query chosen in the Database Detail window) in a larger grid, with
// the source as its heading and a record count below.
#pragma once

#include <QMainWindow>

class QLabel;

namespace tabulon::ui {

class DataControl;
class Grid;

class tblFrm : public QMainWindow {
    Q_OBJECT
public:
    explicit tblFrm(QWidget* parent = nullptr);
    ~tblFrm() override;

    // The load step: the query window's database and the current SQL, the
    // heading and the "count " caption. The window is complete before the
    // record source opens; a source the engine refuses is thrown for the
    // caller to report.
    void load();

    void editCho_Click();

    // The Database Detail window sets these directly.
    DataControl* data1() const { return m_data1; }
    QLabel* lbl1() const { return m_lbl1; }
    QLabel* ct() const { return m_ct; }
    Grid* grid1() const { return m_grid1; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    int recordCount() const;

    QWidget* m_client = nullptr;
    DataControl* m_data1 = nullptr;
    QLabel* m_lbl1 = nullptr;
    QLabel* m_ct = nullptr;
    Grid* m_grid1 = nullptr;
};

// The Table View window, loaded (its load step run once) on first use. A load
// step that failed still leaves the window loaded; the failure is thrown after.
tblFrm* loadTableView();

} // namespace tabulon::ui
