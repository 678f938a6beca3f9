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
        connect(button, &QToolButton::clicked, this, slot);
        layout->addWidget(button);
    };
    addButton(QStringLiteral("|<"), &DataControl::MoveFirst);
    addButton(QStringLiteral("<"), &DataControl::MovePrevious);
    layout->addWidget(m_caption, 1);
    addButton(QStringLiteral(">"), &DataControl::MoveNext);
    addButton(QStringLiteral(">|"), &DataControl::MoveLast);
}

void DataControl::SetDatabaseName(const QString& name) {
    if (name == m_databaseName) return;
    m_databaseName = name;
    m_database.reset();
}

void DataControl::SetCaption(const QString& caption) {
    m_caption->setText(caption);
}

void DataControl::Refresh() {
    m_recordset.reset();
    m_count = -1;
    // Opened again only when the name changed since the last refresh.
    if (!m_database) m_database = engine::DBEngine::OpenDatabase(m_databaseName.toStdString());
    if (!m_recordSource.isEmpty()) {
        // The views let go of the last answer first: while the statement runs
        // on its own thread, nothing here touches the connection.
        showCurrentRecord();
        for (const auto& show : m_boundViews)
            show();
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

void DataControl::bind(QWidget* editor, const QString& fieldName) {
    m_bindings.push_back({editor, fieldName});
}

void DataControl::showCurrentRecord() {
    for (const Binding& b : m_bindings) {
        QString text;
        if (m_recordset && !m_recordset->EOF_() && !m_recordset->BOF_()) {
            if (engine::Field* f = m_recordset->GetFields().find(b.field.toStdString()))
                text = QString::fromStdString(f->GetValue().toText());
        }
        if (auto* line = qobject_cast<QLineEdit*>(b.editor))
            line->setText(text);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(b.editor))
            plain->setPlainText(text);
    }
}

void DataControl::UpdateRecord() {
    bool cancel = false;
    emit validate(&cancel);
    if (cancel || !hasCurrentRecord()) return;
    writeBoundBoxes();
}

bool DataControl::hasCurrentRecord() const {
    return m_recordset && !m_recordset->EOF_() && !m_recordset->BOF_();
}

QString DataControl::boundText(const Binding& b) {
    if (auto* line = qobject_cast<QLineEdit*>(b.editor)) return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(b.editor)) return plain->toPlainText();
    return {};
}

bool DataControl::boundBoxesChanged() const {
    for (const Binding& b : m_bindings) {
        engine::Field* f = m_recordset->GetFields().find(b.field.toStdString());
        if (f && boundText(b) != QString::fromStdString(f->GetValue().toText())) return true;
    }
    return false;
}

bool DataControl::writeBoundBoxes() {
    try {
        m_recordset->Edit();
        for (const Binding& b : m_bindings)
            m_recordset->GetFields()(b.field.toStdString())
                .SetValue(Value::text(boundText(b).toStdString()));
        m_recordset->Update();
        return true;
    } catch (const std::exception& e) {
        try {
            if (m_recordset->GetEditMode() != engine::EditMode::None) m_recordset->CancelUpdate();
        } catch (const std::exception&) {
        }
        raiseError(e);
        return false;
    }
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
    bool cancel = false;
    emit validate(&cancel);
    if (cancel) return;
    // What the user typed is saved before the move, as the data control does;
    // when it cannot be saved the move waits and the text stays.
    if (hasCurrentRecord() && boundBoxesChanged() && !writeBoundBoxes()) return;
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
