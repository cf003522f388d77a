#pragma once

#include <QString>

// Names a control and puts it at its fixed place in its parent, in client
// pixels, as the editor's forms lay themselves out.
template <typename Widget>
Widget* place(Widget* widget, const char* name, int x, int y, int w, int h) {
    widget->setObjectName(QString::fromUtf8(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}
