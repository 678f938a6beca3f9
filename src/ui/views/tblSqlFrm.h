// The SQL / Answer window: the current statement in a text box above its
// answer, with a record count below. It runs the box's text again
// ("Refresh"), copies a cell, sorts, saves the query to the settings database
// and opens the Load SQL window.
#pragma once

#include <QMainWindow>

#include <memory>

class QLabel;
class QPlainTextEdit;

namespace tabulon::engine {
class Database;
class Recordset;
} // namespace tabulon::engine

namespace tabulon::ui {

class DataControl;
class Grid;

class tblSqlFrm : public QMainWindow {
    Q_OBJECT
public:
    explicit tblSqlFrm(QWidget* parent = nullptr);
    ~tblSqlFrm() override;

    // The load step: the query window's database and the current SQL. The
    // window is complete before the answer opens, so a statement the engine
    // refuses leaves it usable; that failure is thrown for the caller to report.
    void load();

    void ansBtn_Click();
    void qSaveOpt_Click();
    void qLoadOpt_Click();
    void editCho_Click();

    DataControl* data1() const { return m_data1; }
    QPlainTextEdit* sqlCode() const { return m_sqlCode; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void sqlCode_Change();
    void setCountCaption();
    void backgroundMouseMove();

    QLabel* m_label1;
    QPlainTextEdit* m_sqlCode;
    DataControl* m_data1;
    Grid* m_grid1;
    QLabel* m_ct;
    QWidget* m_client;
    bool m_snappingBack = false;
    // Held from one save to the next, as the data control holds its own.
    std::shared_ptr<engine::Database> m_saveDatabase;
    std::shared_ptr<engine::Recordset> m_saveRecordset;
};

// The SQL / Answer window, loaded hidden (its load step run once) on first
// use. A load step that failed still leaves the window loaded; the failure is
// thrown after it.
tblSqlFrm* loadSqlAnswerWindow();

// The query window's "Save" and "Load": this window's own command, run on the
// window loaded hidden when it is not loaded yet.
void runSqlAnswerCommand(void (tblSqlFrm::*command)());

} // namespace tabulon::ui
