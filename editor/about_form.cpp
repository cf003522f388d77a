/*
 * Fills a fixed 400 by 300 window with one picture; the label is the form's child, so Qt deletes
 * it too.
 */
#include "editor/about_form.h"

#include <QLabel>
#include <QPixmap>

TBTForm::TBTForm() {
    setObjectName(QStringLiteral("BTForm"));
    setWindowTitle(QStringLiteral("关于Velluminar"));
    setFixedSize(400, 300);
    auto* picture = new QLabel(this);
    picture->setGeometry(0, 0, 400, 300);
    picture->setPixmap(QPixmap(QStringLiteral(":/editor/about.png")));
}
