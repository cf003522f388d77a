#pragma once

// The caption drawn with the text-effect engine onto the caption picture,
// and the masks the stream and the preview read at the picture's size.
//
// The engine lays the text at its origin inside the measured box, which a
// negative shadow offset moves right or down, and the shadow by the offsets
// from there.  Both masks are laid at the text's origin: the text mask so
// that it covers the drawn text, the shadow mask so that a reader laying it
// at the stop point plus the signed offsets puts the shadow where the
// engine drew it.  With offsets of 0 or more both start at (0, 0).

#include "plugins/rolling/rolling_state.h"

namespace rolling {

class EngineRollingRenderer : public RollingRenderer {
public:
    bool measure(const platform::gdi::Font& font, const engine::TAAEffect& effect,
                 const std::string& textGbk, platform::gdi::TextSize& size) override;
    bool draw(const platform::gdi::Font& font, const engine::TAAEffect& effect,
              const std::string& textGbk, RollingPictures& pictures) override;
};

}  // namespace rolling
