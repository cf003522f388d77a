#pragma once

// The font-effect dialog of a caption plug-in answered by a test: OK unless
// a cancel is queued, with the font and effect it starts from recorded.

#include <deque>
#include <functional>
#include <vector>

#include "platform/gdi/logical_font.h"
#include "plugins/engine/effect.h"
#include "plugins/shared/font_prompt.h"

namespace test_support {

// `Prompt` is caption_plugin::FontEffectPrompt or a plug-in's prompt that
// extends it (whose other questions the test class answers itself).
template <typename Prompt = caption_plugin::FontEffectPrompt>
class ScriptedFontPrompt : public Prompt {
public:
    bool chooseFontEffect(platform::gdi::Font& font, engine::TAAEffect& effect) override {
        ++fontRuns;
        fontsSeen.push_back(font);
        bool ok = true;
        if (!fontAnswers.empty()) {
            ok = fontAnswers.front();
            fontAnswers.pop_front();
        }
        if (ok && change) change(font, effect);
        return ok;
    }

    std::deque<bool> fontAnswers;  // front first; true for OK
    // Applied to the font and effect of every OK.
    std::function<void(platform::gdi::Font&, engine::TAAEffect&)> change;
    std::vector<platform::gdi::Font> fontsSeen;  // the font each run started from
    int fontRuns = 0;
};

}  // namespace test_support
