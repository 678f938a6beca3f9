// The Options window: the start-up folder and start-up database, bound to the
// defaults record through the stored query "get control". Closing it hides it.
#pragma once

#include <QMainWindow>

class QLineEdit;
class QPlainTextEdit;

namespace tabulon::ui {

class DataControl;

class optionsFrm : public QMainWindow {
    Q_OBJECT
public:
    explicit optionsFrm(QWidget* parent = nullptr);

    // Binds Data1 to the defaults record and reads it; throws JetError.
    void loadDefaults();

    QString startupFolder() const;
    QString startupDatabase() const;

    void filename_LostFocus();
    void Path_LostFocus();
    void btnChange1_Click();
    void btnChange2_Click();
    void cmdClose_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    DataControl* m_data1;
    QPlainTextEdit* m_path;
    QLineEdit* m_filename;
};

// The Options window, loaded (and its defaults read) on first use.
optionsFrm* loadOptionsWindow();

} // namespace tabulon::ui
