// An Access file opens read-only. This explains so where the user tried to
// change it, and offers to write an editable native copy of it.
#pragma once

#include <QString>

class QWidget;

namespace tabulon::ui {

// Explains, asks, lets the user name the copy and writes it (with progress
// over parent). Returns the copy's path, or empty text when the user declined
// or cancelled, or when the conversion failed (reported).
QString offerAndMakeEditableCopy(const QString& accessFile, QWidget* parent);

} // namespace tabulon::ui
