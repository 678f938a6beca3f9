// A query-form search box as the criteria builder reads it: its text at the
// moment the statement is built.
#pragma once

#include "core/data/sqlmodule/SQLmodule.h"

#include <QLineEdit>
#include <QPointer>

namespace tabulon::ui {

class SearchBoxSource : public SearchValueSource {
public:
    explicit SearchBoxSource(QLineEdit* box) : m_box(box) {}
    std::string currentText() const override {
        return m_box ? m_box->text().toStdString() : std::string();
    }

private:
    QPointer<QLineEdit> m_box;
};

} // namespace tabulon::ui
