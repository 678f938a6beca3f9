// The query window's image list: small arrows drawn at run time, by key
// ("arrowRight", "arrowLeft", "arrowDown", ...).
#pragma once

#include <QPixmap>
#include <QString>

namespace tabulon::ui {

QPixmap dragIcon(const QString& key);

} // namespace tabulon::ui
