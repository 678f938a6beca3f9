/*
 * Answers every message with Ok at once, counts it in messages, and writes its text (without title
 * or icon) to standard error.
 */
#include "ui/shell/HeadlessServices.h"

#include <cstdio>

namespace tabulon::ui {

MessageAnswer HeadlessServices::message(const QString& text, const QString&, MessageIcon,
                                        MessageButtons) {
    ++messages;
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
    return MessageAnswer::Ok;
}

} // namespace tabulon::ui
