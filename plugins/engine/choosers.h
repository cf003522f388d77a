#pragma once

#include <optional>

#include "platform/gdi/logical_font.h"

class QWidget;

namespace engine {

// The colour and font dialogs of the font-effect dialog, behind one
// interface so that tests answer them.  UI thread only.
class Choosers {
public:
    virtual ~Choosers() = default;
    // The chosen colour, or nothing when cancelled.
    virtual std::optional<platform::gdi::Color> chooseColor(QWidget* parent,
                                                            platform::gdi::Color initial) = 0;
    // The chosen face, size and style (the colour stays), or nothing.
    virtual std::optional<platform::gdi::Font> chooseFont(QWidget* parent,
                                                          const platform::gdi::Font& initial) = 0;
};

// The choosers in use: Qt's dialogs unless a test installed others.
Choosers& choosers();
// Replaces them (nullptr: back to Qt's); returns the previous.
Choosers* setChoosers(Choosers* replacement);

}  // namespace engine
