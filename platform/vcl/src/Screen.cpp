#include "vcl/Screen.h"

#include <QCursor>
#include <QGuiApplication>

namespace vcl {

namespace {

Qt::CursorShape shapeOf(TCursor cursor) {
    return cursor == crSQLWait ? Qt::WaitCursor : Qt::ArrowCursor;
}

} // namespace

TScreen& Screen() {
    static TScreen single;
    return single;
}

void TScreen::SetCursor(TCursor cursor) {
    if (cursor == cursor_)
        return;
    cursor_ = cursor;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    // One override of our own at most, changed in place, so that any number
    // of settings is undone by one return to crDefault.
    if (cursor == crDefault) {
        if (overriding_)
            QGuiApplication::restoreOverrideCursor();
        overriding_ = false;
    } else if (overriding_) {
        QGuiApplication::changeOverrideCursor(QCursor(shapeOf(cursor)));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(shapeOf(cursor)));
        overriding_ = true;
    }
}

} // namespace vcl
