// The System Information window: the operating system, folders, computer and
// user, processor and memory in read-only boxes; the desktop's system
// information program; and log off, shut down and reboot, asked at once.
#pragma once

#include <QMainWindow>

#include <memory>

class QLineEdit;

namespace tabulon {
class MemoryCls;
class ProcessorCls;
class SystemCls;
} // namespace tabulon

namespace tabulon::ui {

class systemFrm : public QMainWindow {
    Q_OBJECT
public:
    explicit systemFrm(QWidget* parent = nullptr);
    ~systemFrm() override;

    // The load step: fresh facts into the boxes, then the window shown.
    void load();

    void sysOpt_Click();
    void mnuFileLogoff_Click();
    void mnuFileShutdown_Click();
    void mnuFileReboot_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    QLineEdit* box(const char* name) const;
    void reportRefusal(bool asked, const QString& what);

    std::unique_ptr<SystemCls> m_system;
    std::unique_ptr<ProcessorCls> m_processor;
    std::unique_ptr<MemoryCls> m_memory;
};

// Kilobytes as the memory boxes show them: rounded, digits grouped by the
// locale's separator, empty below one half.
QString kilobytesText(std::uint64_t bytes);

// Shows the System Information window (loading it when it is not loaded)
// and gives it the caption "Tabulon - System Information".
systemFrm* showSystemInformation();

} // namespace tabulon::ui
