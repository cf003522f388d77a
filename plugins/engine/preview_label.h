#pragma once

#include <QString>
#include <QWidget>

#include "platform/gdi/logical_font.h"
#include "plugins/engine/effect.h"

namespace engine {

// A label that draws its text with the effect engine, centred both ways on
// the button-face colour.  It owns the effect it draws with and repaints
// whenever that effect changes.
class TAALabel : public QWidget {
    Q_OBJECT
public:
    explicit TAALabel(QWidget* parent = nullptr);

    TAAEffect& Effect() { return effect_; }
    const platform::gdi::Font& Font() const { return font_; }
    void SetFont(const platform::gdi::Font& font);
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);

    // The picture the label shows, at its current size.
    QImage Render() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TAAEffect effect_;
    platform::gdi::Font font_;
    QString caption_;
};

}  // namespace engine
