// The Database Detail window: the names of a database's tables, stored
// queries, forms and modules in four lists with their counts, below a summary
// of the file. A click on a query name opens it in the Table View window.
#pragma once

#include <QMainWindow>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QLabel;

namespace tabulon::engine {
class Database;
}

namespace tabulon::ui {

class DataControl;
class Grid;

class ObjectsFrm : public QMainWindow {
    Q_OBJECT
public:
    explicit ObjectsFrm(QWidget* parent = nullptr);
    ~ObjectsFrm() override;

    // The load step: summary, window shown, then the four lists.
    void load();

    void loadDBobjects();
    void buildGrid2(); // tables
    void buildGrid3(); // queries
    void buildGrid4(); // forms
    void buildGrid5(); // modules
    void refrshAll();
    void loadDBinfo();

    void systemOpt_Click();
    void refOpt_Click();

    DataControl* data1() const { return m_data1; }
    // 0 tables, 1 queries, 2 forms, 3 modules.
    Grid* list(int index) const { return m_grids[index]; }
    QLabel* count(int index) const { return m_counts[index]; }
    QLabel* infoLbl() const { return m_infoLbl; }
    // The summary as composed, lines joined by CR LF.
    QString summaryText() const { return m_summary; }

private:
    void buildControls();
    void buildMenus();
    bool openDatabase();
    void emptyList(Grid* grid);
    void fillList(Grid* grid, const std::vector<std::string>& names);
    void sortAndCount();
    void listClicked(int index);
    void openQueryInTableView(const QString& name);
    void setExamining(const QString& what);

    DataControl* m_data1 = nullptr;
    QLabel* m_infoLbl = nullptr;
    std::array<Grid*, 4> m_grids{};
    std::array<QLabel*, 4> m_counts{};
    std::shared_ptr<engine::Database> m_database;
    QString m_summary;
    bool m_openFailed = false; // reported once per fill of the four lists
};

// Shows the Database Detail window, loading it for g_currentDatabase when it
// is not loaded yet; a loaded one is only brought to the front.
ObjectsFrm* showDatabaseDetail();

} // namespace tabulon::ui
