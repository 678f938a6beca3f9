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

    // A QLineEdit or QPlainTextEdit showing one column of the current record;
    // it shows that column at once. unbind stops it showing and editing the
    // column without writing anything.
    void bind(QWidget* editor, const QString& fieldName);
    void unbind(QWidget* editor);
    bool hasCurrentRecord() const;
    // The column a box is bound to; empty when it is bound to none.
    QString boundField(const QWidget* editor) const;
    // True while a bound box holds text that differs from what it was shown.
    bool hasPendingEdits() const;
    // Raises the validate event, then writes the bound boxes that were
    // changed into the current record. False when a slot cancelled or the
    // write failed; failures go to the error signal, or to the shared report
    // when nobody listens. A failed write leaves the record as stored and the
    // typed text in the boxes.
    bool UpdateRecord();
    // The validate event on its own (before a delete, or a close); false when
    // a slot cancelled.
    bool Validate();
    // Shows the current record again in the bound boxes (after a delete).
    void ShowCurrentRecord() { showCurrentRecord(); }

    // Each move raises the validate event, writes the changed boxes, and
    // stays on the record when the write fails.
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
    bool writePendingEdits();
    void showCurrentRecordKeepingTyped();
    void writeChangedBoxes();
    void raiseError(const std::exception& e);

    struct Binding {
        QWidget* editor;
        QString field;
        QString shownText; // what the box was given; a different text is an edit
    };
    void showBinding(Binding& b);

    QString m_databaseName;
    QString m_recordSource;
    std::shared_ptr<engine::Database> m_database;
    std::shared_ptr<engine::Recordset> m_recordset;
    std::int64_t m_count = -1;
    std::vector<Binding> m_bindings;
    // The current record as the boxes were given it: a write finding the
    // record different now is a conflict, never a silent overwrite.
    std::vector<Value> m_shownRecord;
    std::vector<std::function<void()>> m_boundViews;
    QLabel* m_caption;
};

} // namespace tabulon::ui
