#pragma once

// Building and updating the controls of a caption dialog: each control
// takes its object name (the name the dialog's handlers and the tests know
// it by) and its place on the fixed-size form.  The set... helpers show a
// value without running the control's change handler.

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <limits>

#include "plugins/shared/preview_fit.h"

namespace caption_plugin {

template <typename W>
W* named(W* widget, const char* name, QRect geometry) {
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

inline QLabel* label(QWidget* parent, const char* text, QRect geometry) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setGeometry(geometry);
    return l;
}

// A spin edit without limits (the handlers correct what must not be
// negative), or with the given ones.
inline QSpinBox* spin(QWidget* parent, const char* name, QRect geometry,
                      int lowest = std::numeric_limits<int>::min(),
                      int highest = std::numeric_limits<int>::max()) {
    auto* box = named(new QSpinBox(parent), name, geometry);
    box->setRange(lowest, highest);
    return box;
}

inline QPushButton* button(QWidget* parent, const char* name, const char* text, QRect geometry) {
    return named(new QPushButton(QString::fromUtf8(text), parent), name, geometry);
}

inline QCheckBox* check(QWidget* parent, const char* name, const char* text, QRect geometry) {
    return named(new QCheckBox(QString::fromUtf8(text), parent), name, geometry);
}

inline void setSpin(QSpinBox* box, int value) {
    const QSignalBlocker block(box);
    box->setValue(value);
}

inline void setCheck(QCheckBox* box, bool checked) {
    const QSignalBlocker block(box);
    box->setChecked(checked);
}

// The preview of a caption dialog: a sunken bevel of 420 x 320 at (8, 8)
// and inside it the picture PICImage, stretched, which placePreview fits
// to the frame.
inline QLabel* previewPicture(QWidget* form) {
    auto* bevel = named(new QFrame(form), "PreviewFrame", {8, 8, 420, 320});
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* picture = named(new QLabel(form), "PICImage", {10, 10, 416, 316});
    picture->setScaledContents(true);
    return picture;
}

// Places the preview picture where fitPreview puts a frame of this size.
inline void placePreview(QWidget* picture, int frameWidth, int frameHeight) {
    const PreviewBox box = fitPreview(frameWidth, frameHeight);
    picture->setGeometry(box.left, box.top, box.width, box.height);
}

}  // namespace caption_plugin
