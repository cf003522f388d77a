#include "editor/menu_marks.h"

#include <QAction>
#include <QIcon>
#include <QVariant>

namespace {

const char* const kImageIndex = "imageIndex";

// The menu image list: only image 0, the mark, is used.
QIcon markImage() {
    static const QIcon mark(QStringLiteral(":/editor/mark.png"));
    return mark;
}

}  // namespace

void setImageIndex(QAction* item, int index) {
    item->setProperty(kImageIndex, index);
    item->setIcon(index == 0 ? markImage() : QIcon());
}

int imageIndex(const QAction* item) {
    QVariant index = item->property(kImageIndex);
    return index.isValid() ? index.toInt() : -1;
}
