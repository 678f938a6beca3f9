/*
 * Runs work on a QThread while a local QEventLoop keeps the program's windows responding, and
 * leaves the loop when the thread finishes. A 100 ms timer shows a parentless progress dialog from
 * 500 ms on. An application-wide WaitFilter swallows input outside that dialog and turns a close
 * of the waiting window into a stop. Stop sets a flag and calls Interrupt on the database. Once
 * the thread has ended, a stop is thrown as JetError Cancelled; otherwise any error from work is
 * rethrown.
 */
#include "ui/views/StatementWait.h"

#include "core/base/JetError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <exception>

namespace tabulon::ui {

namespace {

// The first tick at or past this threshold shows the dialog, so it appears between 500 and about
// 600 ms.
constexpr int kShowAfterMs = 500;

// Keeps the user's hands off every window but the progress window while the
// connection is busy, and turns a close of the waiting window into a stop.
class WaitFilter : public QObject {
public:
    WaitFilter(QWidget* window, QWidget* progress, std::function<void()> stop)
        : m_window(window), m_progress(progress), m_stop(std::move(stop)) {}
    bool closeWanted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Close:
            // The close is ignored so the window stays up until the worker ends; a close of any
            // other object passes through.
            if (watched == m_window) {
                closeWanted = true;
                m_stop();
                event->ignore();
                return true;
            }
            return false;
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride: {
            // Input reaches a window before its widgets: the progress one passes.
            if (auto* handle = qobject_cast<QWindow*>(watched))
                return !(m_progress && handle == m_progress->windowHandle());
            // Returning true swallows the event, so anything but the progress dialog and its
            // children gets no input, including objects that are not widgets.
            auto* widget = qobject_cast<QWidget*>(watched);
            return !(widget && m_progress &&
                     (widget == m_progress || m_progress->isAncestorOf(widget)));
        }
        default:
            return false;
        }
    }

private:
    QWidget* m_window;
    QPointer<QWidget> m_progress;
    std::function<void()> m_stop;
};

} // namespace

void runWhileWaiting(QWidget* window, engine::Database& database,
                     const std::function<void()>& work) {
    std::exception_ptr failure;
    std::atomic<bool> stopped{false};
    QEventLoop loop;
    // The lambda captures locals by reference; they outlive the thread because it is waited for
    // before they go out of scope.
    QThread* thread = QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    thread->setObjectName(QStringLiteral("tabulon-stmt")); // its name in ps and debuggers
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    auto stop = [&] {
        stopped = true;
        database.Interrupt();
    };

    // Parentless, so that it stays usable over the window it waits for.
    QWidget progress(nullptr, Qt::Dialog);
    progress.setObjectName(QStringLiteral("statementProgress"));
    progress.setWindowTitle(QStringLiteral("Running the statement"));
    auto* layout = new QVBoxLayout(&progress);
    auto* elapsedLabel = new QLabel(&progress);
    elapsedLabel->setObjectName(QStringLiteral("elapsed"));
    auto* stopButton = new QPushButton(QStringLiteral("Stop"), &progress);
    stopButton->setObjectName(QStringLiteral("stopBtn"));
    layout->addWidget(elapsedLabel);
    layout->addWidget(stopButton);
    QObject::connect(stopButton, &QPushButton::clicked, &progress, stop);

    QElapsedTimer elapsed;
    elapsed.start();
    QTimer tick;
    tick.setInterval(100);
    QObject::connect(&tick, &QTimer::timeout, &progress, [&] {
        // Example: at 1234 ms the label reads "Running for 1.2 s".
        if (elapsed.elapsed() < kShowAfterMs) return;
        elapsedLabel->setText(QStringLiteral("Running for %1 s")
                                  .arg(static_cast<double>(elapsed.elapsed()) / 1000.0, 0, 'f', 1));
        if (!progress.isVisible()) {
            if (window) progress.move(window->geometry().center() - progress.rect().center());
            progress.show();
        }
    });

    WaitFilter filter(window, &progress, stop);
    qApp->installEventFilter(&filter);
    tick.start();
    thread->start();
    loop.exec();
    // Waiting lets the thread end fully before it is deleted.
    thread->wait();
    delete thread;
    tick.stop();
    // The filter is removed before any throw below, so input is not left blocked.
    qApp->removeEventFilter(&filter);
    progress.hide();

    // The close is queued so it runs after this call returns, when the filter no longer turns it
    // into a stop.
    if (filter.closeWanted && window)
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
    // This is checked before failure, so a stopped statement reports Cancelled even when work also
    // threw.
    if (stopped)
        throw JetError(JetErrorCode::Cancelled,
                       "The statement was stopped before it finished; no records are shown",
                       "Database");
    if (failure) std::rethrow_exception(failure);
}

} // namespace tabulon::ui
