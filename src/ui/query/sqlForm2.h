// The query window: database file box, table list, field list, the two-row
// query form with its operator lists, and the answer grid with its count.
// Its menu reaches every other window; closing it ends the program.
#pragma once

#include "ui/query/SearchBox.h"

#include <QMainWindow>

#include <array>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tabulon::ui {

class DataControl;
class FieldList;
class Grid;

struct FieldTypeEntry {
    QString name;
    QString typeName;
};

class sqlForm2 : public QMainWindow {
    Q_OBJECT
public:
    explicit sqlForm2(QWidget* parent = nullptr);
    ~sqlForm2() override;

    // The load step: settings, defaults, operator lists, start-up database.
    void load();

    // Database selection.
    void filename0_Click();
    // Enter in the file box: the user has finished typing, so a failure is
    // reported.
    void filename0_Enter();
    void getfileBtn_Click();
    void buildTblLst();
    void updateDBmenu(const QString& dbNameVar);
    void dbOpt_Click(int entry); // 1, 2 or 3

    // Table selection, refresh and count.
    void tblGrid_Click();
    void refrshAll();
    void refOpt_Click(); // the "Refresh" command: refrshAll, failures reported
    void refreshCT();
    void sortCommand(int order);

    // Field list and query form.
    // False when it reported a failure.
    bool buildListBox();
    void MoveItem(int md);
    void getType_local();
    int currentBox() const { return m_currentBox; }

    // Operators and the query.
    void buildComboListOps1(int i);
    void buildComboListOps2(int i);
    void buildSQL();
    void runOpt_Click();
    void sqlOpt_Click();
    void tblOpt_Click();
    void allCho_Click();
    void noParmsMsg();

    void showOptionsWindow();

    QString selectedTable() const { return m_selectedTable; }
    const std::vector<FieldTypeEntry>& fieldTypes() const { return m_fieldTypes; }
    DataControl* data1() const { return m_data1; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    bool handleFormBoxEvent(int box, QEvent* event);
    // "SQL ": false when it reported a failure.
    bool sqlCommand();
    void openFileBoxDatabase(bool reportFailure);
    void showNoAnswer();
    void setTabOrder();
    // The chosen table's column of that name, or nullptr (also when the field
    // list still shows another table's columns).
    const FieldTypeEntry* chosenTableColumn(const QString& name) const;
    static QString selectedText(QListWidget* list);
    static QString tableListDefault(const QString& folder, const QString& file);

    DataControl* m_data1;
    QPushButton* m_getfileBtn;
    QLineEdit* m_filename0;
    Grid* m_tblGrid;
    FieldList* m_fldLst;
    std::array<QLineEdit*, 4> m_fld1{};
    std::array<QLineEdit*, 4> m_typ{}; // only 0 and 2 exist
    std::array<QListWidget*, 2> m_op1{};
    std::array<QListWidget*, 2> m_op2{};
    Grid* m_grid1;
    QLabel* m_ct;
    std::array<QAction*, 3> m_dbOpt{};

    QString m_selectedTable;
    std::vector<FieldTypeEntry> m_fieldTypes;
    QString m_fieldTypesTable; // the table m_fieldTypes lists
    int m_currentBox = 0;
    bool m_dragIconDown = false;
    bool m_fieldDragActive = false;
    std::array<std::unique_ptr<SearchBoxSource>, 2> m_searchValues;
};

} // namespace tabulon::ui
