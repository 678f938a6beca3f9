// Stands in for the data control: a database name and a record source, opened
// on Refresh into a recordset that bound grids and text boxes show. It draws
// itself as a small navigation bar (first, previous, caption, next, last).
#pragma once

#include "core/data/engine/Database.h"
#include "core/data/engine/Recordset.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;

namespace tabulon::ui {

class DataControl : public QWidget {
    Q_OBJECT
public:
    explicit DataControl(QWidget* parent = nullptr);

    QString DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString& name);
    QString RecordSource() const { return m_recordSource; }
    void SetRecordSource(const QString& source) { m_recordSource = source; }
    void SetCaption(const QString& caption);

    // Opens the record source (throws JetError). With an empty record source
    // it only opens the database and leaves no recordset. A failed refresh
    // leaves no recordset either, and the bound views empty.
    void Refresh();
    // Drops the answer without opening anything: the bound views go empty.
    void CloseAnswer();
    // The open recordset, or nullptr.
    std::shared_ptr<engine::Recordset> Recordset() const { return m_recordset; }
    std::shared_ptr<engine::Database> Database() const { return m_database; }
    // Every row of the answer, counted by the engine; -1 without a recordset.
    std::int64_t RecordCount();

    // Called by Refresh after the new recordset opened; a failure there is a
    // failure of Refresh (signals must not carry exceptions).
    void addBoundView(std::function<void()> show) { m_boundViews.push_back(std::move(show)); }

    // A QLineEdit or QPlainTextEdit showing one column of the current record.
    void bind(QWidget* editor, const QString& fieldName);
    // Writes the bound boxes into the current record. Failures go to the
    // error signal, or up to the caller when nobody listens.
    void UpdateRecord();
    bool hasCurrentRecord() const;

    void MoveFirst();
    void MovePrevious();
    void MoveNext();
    void MoveLast();

signals:
    // Before the current record changes or is written (also when there is no
    // current record to write); a slot may cancel.
    void validate(bool* cancel);
    // An engine error while no handler of the window ran (a navigation button,
    // a write); a slot sets *showOwnMessage to false to keep the default quiet.
    void error(int number, const QString& description, bool* showOwnMessage);
    // After Refresh opened a new recordset (or none).
    void refreshed();

private:
    void showCurrentRecord();
    void showAnswer();
    void navigate(void (engine::Recordset::*move)());
    void raiseError(const std::exception& e);

    struct Binding {
        QWidget* editor;
        QString field;
    };
    static QString boundText(const Binding& b);
    bool boundBoxesChanged() const;
    // False when the write failed (and was reported).
    bool writeBoundBoxes();

    QString m_databaseName;
    QString m_recordSource;
    std::shared_ptr<engine::Database> m_database;
    std::shared_ptr<engine::Recordset> m_recordset;
    std::int64_t m_count = -1;
    std::vector<Binding> m_bindings;
    std::vector<std::function<void()>> m_boundViews;
    QLabel* m_caption;
};

} // namespace tabulon::ui
