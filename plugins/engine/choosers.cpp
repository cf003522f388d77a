#include "plugins/engine/choosers.h"

#include <QColorDialog>

#include "plugins/engine/font_chooser.h"
#include "plugins/engine/qt_font.h"

namespace engine {

namespace {

class QtChoosers : public Choosers {
public:
    std::optional<platform::gdi::Color> chooseColor(QWidget* parent,
                                                    platform::gdi::Color initial) override {
        QColor chosen = QColorDialog::getColor(toQColor(initial), parent);
        if (!chosen.isValid()) return std::nullopt;
        return fromQColor(chosen);
    }
    std::optional<platform::gdi::Font> chooseFont(QWidget* parent,
                                                  const platform::gdi::Font& initial) override {
        TFontChooser chooser(parent);
        chooser.SetChosenFont(initial);
        if (chooser.exec() != QDialog::Accepted) return std::nullopt;
        return chooser.ChosenFont();
    }
};

Choosers* current = nullptr;

}  // namespace

Choosers& choosers() {
    static QtChoosers qt;
    return current ? *current : qt;
}

Choosers* setChoosers(Choosers* replacement) {
    Choosers* previous = current;
    current = replacement;
    return previous;
}

}  // namespace engine
