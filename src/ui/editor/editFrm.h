// The Edit window: up to ten picked fields of the query window's record
// source, each in a labelled box bound to Data1, moved through with its bar,
// with New and Delete. Changed boxes are written when Data1 leaves the
// record, on Refresh and on close; nothing typed is dropped without a word.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QWindow>

#include <array>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tabulon::ui {

class DataControl;

class editFrm : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kSlots = 10;

    // Loading the window runs its load step.
    explicit editFrm(QWidget* parent = nullptr);
    ~editFrm() override;

    void fillFieldList();
    void updateCT();
    void fldLst_DblClick();
    void rmv1Opt_Click();
    void rmvAllOpt_Click();
    void addNewBtn_Click();
    void delBtn_Click();
    void refOpt_Click();

    DataControl* data1() const { return m_data1; }
    QListWidget* fldLst() const { return m_fldLst; }
    QLabel* lbl1(int i) const { return m_lbl1[static_cast<std::size_t>(i)]; }
    QLineEdit* fld1(int i) const { return m_fld1[static_cast<std::size_t>(i)]; }
    QLabel* ct() const { return m_ct; }
    // True while Data1's database is an Access file, which opens read-only.
    bool isReadOnly() const { return m_readOnly; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void load();
    void releaseSlot(int i);
    void showReadOnlyState();
    // Explains that an Access file is opened read-only and offers to write an
    // editable native copy and edit that instead.
    void offerEditableCopy();
    // The window's activation: the focus comes to it from another window of
    // the program. Coming back from a message box or dialog (its own reports
    // included) or from another program is not one, so a report never
    // refreshes the window, and never repeats itself.
    void focusWindowChanged(QWindow* now);

    DataControl* m_data1 = nullptr;
    QListWidget* m_fldLst = nullptr;
    std::array<QLabel*, kSlots> m_lbl1{};
    std::array<QLineEdit*, kSlots> m_fld1{};
    QPushButton* m_addNewBtn = nullptr;
    QPushButton* m_delBtn = nullptr;
    QLabel* m_ct = nullptr;
    bool m_readOnly = false;
    QPointer<QWindow> m_lastFocusWindow;
    bool m_activatedOnce = false;
};

} // namespace tabulon::ui
