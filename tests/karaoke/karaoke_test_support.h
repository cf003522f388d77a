#pragma once

// Fixtures for the karaoke dialog's state without a screen: a frame behind
// a handle, scripted message boxes and file dialogs, a scripted font-effect
// prompt and a renderer that draws plain blocks of known sizes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/module/module.h"
#include "platform/text/gbk.h"
#include "platform/ui/scripted_dialogs.h"
#include "plugins/karaoke/karaoke_state.h"
#include "plugins/shared/picture_ops.h"
#include "tests/support/host_frame.h"
#include "tests/support/plugin_folder.h"
#include "tests/support/scripted_font_prompt.h"

namespace karaoke_test {

using karaoke::KaraokeState;

inline std::string gbk(const char* utf8) { return platform::text::utf8ToGbk(utf8); }

using ScriptedPrompt = test_support::ScriptedFontPrompt<>;

// Characters of `glyphWidth` pixels a byte and `glyphHeight` high; the
// pictures are the sizes the real renderer gives them, unsung filled with
// 1, sung with 2, the mask 255 where a character lies.
// With `engine` set it draws through that renderer instead.
class BlockRenderer : public karaoke::KaraokeRenderer {
public:
    bool drawUnsung(KaraokeState& s) override {
        ++unsungRuns;
        return engine ? engine->drawUnsung(s) : draw(s, s.pictures.unsung, 1, true);
    }
    bool drawSung(KaraokeState& s) override {
        ++sungRuns;
        return engine ? engine->drawSung(s) : draw(s, s.pictures.sung, 2, false);
    }
    karaoke::KaraokeRenderer* engine = nullptr;
    int glyphWidth = 10, glyphHeight = 16;
    int unsungRuns = 0, sungRuns = 0;
    bool refuse = false;

private:
    bool draw(KaraokeState& s, platform::gdi::Bitmap& picture, std::uint8_t value, bool mask) {
        if (refuse) return false;
        int sum = 0;
        for (int k = 1; k <= s.count(); ++k) {
            s.glyphSizes[k] = {glyphWidth * s.slot(k).size, glyphHeight};
            sum += s.glyphSizes[k].width;
        }
        const int d = glyphHeight;
        const int w =
            s.doubleLine() ? s.frameWidth() - s.controls.leftMargin - s.controls.rightMargin : sum;
        const int h = s.doubleLine() ? s.controls.rowSpacing + 2 * d : d;
        picture.reset(w, h, platform::gdi::PixelFormat::Bgr24);
        picture.fill(value);
        if (mask) {
            s.pictures.lineMask.reset(w, h, platform::gdi::PixelFormat::Gray8);
            s.pictures.lineMask.fill(255);
            if (s.doubleLine()) {
                s.pictures.thirdLine.reset(w, d, platform::gdi::PixelFormat::Bgr24);
                s.pictures.thirdLine.fill(3);
                s.pictures.thirdLineMask.reset(w, d, platform::gdi::PixelFormat::Gray8);
                s.pictures.thirdLineMask.fill(255);
            }
        } else if (s.doubleLine()) {
            s.pictures.carried.reset(w, d, platform::gdi::PixelFormat::Bgr24);
            s.pictures.carried.fill(4);
            s.pictures.carriedMask.reset(w, d, platform::gdi::PixelFormat::Gray8);
        }
        return true;
    }
};

// A state on a frame of `width` x `height` in a temp folder of its own.
class KaraokeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = folderGuard_.path();
        makeFrame(720, 576);
    }

    // A frame of a pattern, or of one colour.
    void makeFrame(int width, int height, const std::uint8_t* bgr = nullptr) {
        frame_.make(width, height, [bgr](platform::gdi::Bitmap& frame) {
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width() * 3; ++x)
                    frame.row(y)[x] =
                        bgr ? bgr[x % 3] : static_cast<std::uint8_t>(40 + (x + y) % 50);
        });
        state_.params = frame_.params();
        state_.FormShow();
    }

    // A text file of GBK lines (given in UTF-8) in the test's folder.
    std::string textFile(const std::string& name, const std::vector<std::string>& linesUtf8) {
        const std::filesystem::path path = folder_ / name;
        std::ofstream out(path, std::ios::binary);
        for (const auto& line : linesUtf8) out << platform::text::utf8ToGbk(line) << "\r\n";
        return path.string();
    }

    // Reads lyrics from a scripted file dialog.
    void readLyrics(const std::vector<std::string>& linesUtf8) {
        dialogs_.answerFile(textFile("lyrics.txt", linesUtf8));
        state_.ReadTextClick();
    }

    std::vector<std::string> boxTexts() const { return test_support::boxTexts(dialogs_); }

    test_support::PluginFolder folderGuard_{"karaoke"};
    std::filesystem::path folder_;
    platform::ui::ScriptedDialogs dialogs_;
    ScriptedPrompt prompt_;
    BlockRenderer renderer_;
    KaraokeState state_{prompt_, renderer_};
    test_support::HostFrame frame_;
};

}  // namespace karaoke_test
