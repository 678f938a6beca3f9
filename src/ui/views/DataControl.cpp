#include "ui/views/DataControl.h"

#include "core/base/JetError.h"
#include "core/data/engine/DBEngine.h"
#include "ui/shell/ErrorReport.h"
#include "ui/views/StatementWait.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include <optional>

namespace tabulon::ui {

DataControl::DataControl(QWidget* parent) : QWidget(parent), m_caption(new QLabel(this)) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    setPalette(p);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto addButton = [&](const QString& text, void (DataControl::*slot)()) {
        auto* button = new QToolButton(this);
        button->setText(text);
        button->setAutoRaise(false);
        // As narrow as its arrow, so that the caption between keeps its room
        // at the control's design width.
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(text) + 4);
        connect(button, &QToolButton::clicked, this, slot);
        layout->addWidget(button);
    };
    addButton(QStringLiteral("|<"), &DataControl::MoveFirst);
    addButton(QStringLiteral("<"), &DataControl::MovePrevious);
    m_caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_caption, 1);
    addButton(QStringLiteral(">"), &DataControl::MoveNext);
    addButton(QStringLiteral(">|"), &DataControl::MoveLast);
}

void DataControl::SetDatabaseName(const QString& name) {
    if (name == m_databaseName) return;
    m_databaseName = name;
    m_database.reset();
    // An answer is only shown with the database it came from.
    if (m_recordset) CloseAnswer();
}

void DataControl::SetCaption(const QString& caption) {
    m_caption->setText(caption);
}

void DataControl::Refresh() {
    // Typed changes are written before the record source is read again; a
    // failure is reported and the refresh goes on, so the boxes show the file.
    if (hasPendingEdits()) writePendingEdits();
    m_recordset.reset();
    m_count = -1;
    try {
        // Opened again only when the name changed since the last refresh.
        if (!m_database) m_database = engine::DBEngine::OpenDatabase(m_databaseName.toStdString());
        if (!m_recordSource.isEmpty()) {
            // The views let go of the last answer first: while the statement
            // runs on its own thread, nothing here touches the connection.
            showAnswer();
            std::shared_ptr<engine::Recordset> opened;
            std::int64_t count = -1;
            const std::shared_ptr<engine::Database> database = m_database;
            const std::string source = m_recordSource.toStdString();
            runWhileWaiting(window(), *database, [&] {
                opened = database->OpenRecordset(source);
                count = opened->CountAll();
            });
            m_recordset = std::move(opened);
            m_count = count;
        }
    } catch (const std::exception&) {
        // The bound views show nothing rather than the answer to an earlier
        // question.
        showAnswer();
        throw;
    }
    showAnswer();
}

void DataControl::CloseAnswer() {
    m_recordset.reset();
    m_count = -1;
    showAnswer();
}

void DataControl::showAnswer() {
    showCurrentRecord();
    for (const auto& show : m_boundViews)
        show();
    emit refreshed();
}

std::int64_t DataControl::RecordCount() {
    if (!m_recordset) return -1;
    if (m_count < 0) m_count = m_recordset->CountAll();
    return m_count;
}

namespace {

QString textOf(const QWidget* editor) {
    if (const auto* line = qobject_cast<const QLineEdit*>(editor)) return line->text();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(editor))
        return plain->toPlainText();
    return {};
}

void setTextOf(QWidget* editor, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(editor))
        plain->setPlainText(text);
}

} // namespace

void DataControl::bind(QWidget* editor, const QString& fieldName) {
    unbind(editor);
    m_bindings.push_back({editor, fieldName, {}});
    showBinding(m_bindings.back());
}

void DataControl::unbind(QWidget* editor) {
    std::erase_if(m_bindings, [&](const Binding& b) { return b.editor == editor; });
}

QString DataControl::boundField(const QWidget* editor) const {
    for (const Binding& b : m_bindings)
        if (b.editor == editor) return b.field;
    return {};
}

bool DataControl::hasPendingEdits() const {
    for (const Binding& b : m_bindings)
        if (textOf(b.editor) != b.shownText) return true;
    return false;
}

bool DataControl::hasCurrentRecord() const {
    return m_recordset && m_recordset->IsOpen() && !m_recordset->EOF_() && !m_recordset->BOF_();
}

void DataControl::showBinding(Binding& b) {
    QString text;
    if (hasCurrentRecord()) {
        try {
            if (engine::Field* f = m_recordset->GetFields().find(b.field.toStdString()))
                text = QString::fromStdString(f->GetValue().toText());
        } catch (const JetError&) {
            // A record deleted elsewhere shows empty boxes; writing to it
            // reports the deletion.
        }
    }
    b.shownText = text;
    setTextOf(b.editor, text);
}

void DataControl::showCurrentRecord() {
    m_shownRecord.clear();
    if (hasCurrentRecord()) {
        try {
            for (engine::Field& f : m_recordset->GetFields())
                m_shownRecord.push_back(f.GetValue());
        } catch (const JetError&) {
            m_shownRecord.clear();
        }
    }
    for (Binding& b : m_bindings)
        showBinding(b);
}

bool DataControl::Validate() {
    bool cancel = false;
    emit validate(&cancel);
    return !cancel;
}

bool DataControl::UpdateRecord() {
    if (!Validate()) return false;
    return writePendingEdits();
}

bool DataControl::writePendingEdits() {
    if (!hasPendingEdits()) return true;
    try {
        if (!hasCurrentRecord())
            throw JetError(JetErrorCode::NoCurrentRecord,
                           "There is no current record to write the changes to; move to a "
                           "record first",
                           "Data1");
        writeChangedBoxes();
    } catch (const std::exception& e) {
        try {
            if (m_recordset->GetEditMode() != engine::EditMode::None) m_recordset->CancelUpdate();
        } catch (const std::exception&) {
        }
        const auto* jet = dynamic_cast<const JetError*>(&e);
        if (jet && jet->code() == JetErrorCode::WriteConflict) {
            // The typed text stays; the record as stored now becomes the one
            // shown, so writing again puts the typed values over the change.
            showCurrentRecordKeepingTyped();
        }
        raiseError(e);
        return false;
    }
    // The boxes now show what is stored.
    showCurrentRecord();
    return true;
}

void DataControl::showCurrentRecordKeepingTyped() {
    std::vector<std::optional<QString>> typed;
    for (const Binding& b : m_bindings) {
        const QString text = textOf(b.editor);
        typed.push_back(text != b.shownText ? std::optional<QString>(text) : std::nullopt);
    }
    showCurrentRecord();
    for (std::size_t i = 0; i < m_bindings.size(); ++i)
        if (typed[i]) setTextOf(m_bindings[i].editor, *typed[i]);
}

void DataControl::writeChangedBoxes() {
    m_recordset->Edit();
    // The record read for the edit must be the one the boxes were given.
    engine::Fields& fields = m_recordset->GetFields();
    if (!m_shownRecord.empty()) {
        for (int c = 0; c < fields.Count(); ++c) {
            if (!(fields[c].GetValue() == m_shownRecord[static_cast<std::size_t>(c)]))
                throw JetError::make(JetErrorCode::WriteConflict, {}, "Data1");
        }
    }
    for (const Binding& b : m_bindings) {
        const QString text = textOf(b.editor);
        if (text == b.shownText) continue; // unchanged boxes keep the stored value exactly
        engine::Field& field = fields(b.field.toStdString());
        // An emptied box clears the field.
        const Value value = text.isEmpty() ? Value::null() : Value::text(text.toStdString());
        try {
            field.SetValue(value);
        } catch (const JetError& e) {
            if (e.code() != JetErrorCode::DataTypeMismatch) throw;
            throw JetError(JetErrorCode::DataTypeConversion,
                           "Data type conversion error: the field '" + field.Name() +
                               "' cannot hold \"" + text.toStdString() +
                               "\". Correct the value, then move again to save it.",
                           e.source());
        }
    }
    m_recordset->Update();
}

void DataControl::raiseError(const std::exception& e) {
    const auto* jet = dynamic_cast<const JetError*>(&e);
    const int number = jet ? jet->number() : static_cast<int>(JetErrorCode::InternalError);
    const QString description =
        QString::fromStdString(jet ? jet->description() : std::string(e.what()));
    bool showOwn = true;
    emit error(number, description, &showOwn);
    if (showOwn) ReportDataError(e);
}

void DataControl::navigate(void (engine::Recordset::*move)()) {
    if (!m_recordset) return;
    if (!Validate()) return;
    // A change that cannot be written keeps the record, and the typing, on screen.
    if (!writePendingEdits()) return;
    try {
        (m_recordset.get()->*move)();
        // Stepping off either end stays on the last record, as the bar does.
        if (m_recordset->EOF_()) m_recordset->MoveLast();
        if (m_recordset->BOF_()) m_recordset->MoveFirst();
    } catch (const std::exception& e) {
        raiseError(e);
    }
    showCurrentRecord();
}

void DataControl::MoveFirst() {
    navigate(&engine::Recordset::MoveFirst);
}
void DataControl::MovePrevious() {
    navigate(&engine::Recordset::MovePrevious);
}
void DataControl::MoveNext() {
    navigate(&engine::Recordset::MoveNext);
}
void DataControl::MoveLast() {
    navigate(&engine::Recordset::MoveLast);
}

} // namespace tabulon::ui
