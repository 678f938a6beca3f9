// The progress window of an Access file's conversion. It stays hidden for the
// first half second, so a small file opens without a flash; then it shows the
// table being read and the rows done, and its Cancel stops the conversion.
// It is shown, never exec'ed: the conversion's own loop keeps events running,
// so nothing here blocks a test.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tabulon::ui {

class ConversionProgress : public QDialog {
    Q_OBJECT
public:
    // Milliseconds since the conversion started; tests give their own.
    using Clock = std::function<qint64()>;
    static constexpr qint64 kShowAfterMs = 500;

    explicit ConversionProgress(const QString& accessFile, QWidget* parent = nullptr,
                                Clock clock = {});

    // The helper's report (see jetfile::ProgressCallback): shows the window
    // once it is due, updates it and lets events run. False once cancelled.
    bool report(const std::string& table, long long rowsDone, long long rowsTotal);
    bool isCancelled() const { return m_cancelled; }

    // Cancel, Escape and the close box all end here.
    void reject() override;

private:
    void showFigures(const std::string& table, long long rowsDone, long long rowsTotal);

    Clock m_clock;
    QLabel* m_table;
    QLabel* m_rows;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    bool m_cancelled = false;
    std::string m_currentTable;
    long long m_rowsOfCurrent = 0;
    long long m_rowsOfEarlierTables = 0;
};

// Lets engine::DBEngine::OpenDatabase convert Access files with helperPath
// (empty: the installed helper), showing a ConversionProgress over the active
// window. A cancel fails the open with error 3426, naming the file.
void installAccessFileOpenerWithProgress(const std::string& helperPath = {});

} // namespace tabulon::ui
