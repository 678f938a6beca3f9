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

    // The Database Detail window sets these directly.
    DataControl* data1() const { return m_data1; }
    QLabel* lbl1() const { return m_lbl1; }
    QLabel* ct() const { return m_ct; }
    Grid* grid1() const { return m_grid1; }

private:
    DataControl* m_data1 = nullptr;
    QLabel* m_lbl1 = nullptr;
    QLabel* m_ct = nullptr;
    Grid* m_grid1 = nullptr;
};

} // namespace tabulon::ui
