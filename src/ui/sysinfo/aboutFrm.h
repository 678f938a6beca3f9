// The About window: the program's name, version and description, its
// makers' contact lines, the web page button (Enter and Esc press it too) and
// the system information button.
#pragma once

#include <QMainWindow>

class QPushButton;

namespace tabulon::ui {

class aboutFrm : public QMainWindow {
    Q_OBJECT
public:
    explicit aboutFrm(QWidget* parent = nullptr);

    // The load step: the texts of the version, notice and description.
    void load();

    void cmdOK_Click();
    void cancelBtn_Click();
    void cmdSysInfo_Click();
    void webBtn_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();

    QPushButton* m_webBtn = nullptr;
};

// The project's web page, set at build time.
QString webAddress();

// Opens an address with the desktop's handler for it.
void OpenWebPage(QWidget* frm, const QString& address);

// Shows the About window, loading it when it is not loaded.
aboutFrm* showAbout();

} // namespace tabulon::ui
