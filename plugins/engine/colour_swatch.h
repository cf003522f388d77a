#pragma once

#include <QFrame>

#include "platform/gdi/color.h"

namespace engine {

// A small rectangle showing a colour; a press on it is reported, the
// colour itself changes only when told.
class TColourSwatch : public QFrame {
    Q_OBJECT
public:
    explicit TColourSwatch(QWidget* parent = nullptr);

    platform::gdi::Color Colour() const { return colour_; }
    void SetColour(platform::gdi::Color colour);

signals:
    void mouseDown(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    platform::gdi::Color colour_ = 0;
};

}  // namespace engine
