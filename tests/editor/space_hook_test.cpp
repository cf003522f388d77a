/*
 * Checks when the space bar acts as a play and stop key. A fake window supplies the hook's
 * conditions as flags and records its actions in order as strings, so a test can compare the whole
 * sequence of calls.
 */
#include <gtest/gtest.h>

#include "editor/space_hook.h"

using platform::ui::Message;

namespace {

struct FakeWindow {
    bool active = true, stepMode = true, playing = false, karaoke = false, dialogue = false;
    std::vector<std::string> calls;

    // The callbacks capture this window, so the hook must not outlive it. They read the flags when
    // called, so a flag changed later still counts.
    SpaceHook hook() {
        return SpaceHook({
            [this] { return active; },
            [this] { return stepMode; },
            [this] { return playing; },
            [this] { calls.push_back("play"); },
            [this] { calls.push_back("stop"); },
            [this] { return karaoke; },
            [this] { return dialogue; },
            [this] { calls.push_back("karaoke page"); },
            [this] { calls.push_back("dialogue page"); },
        });
    }
};

const Message kSpaceUp{Message::Kind::KeyUp, 32, 0xC0000001u, false};

}  // namespace

TEST(SpaceHook, ReleaseOfSpaceTogglesPlayInStepMode) {
    FakeWindow w;
    EXPECT_TRUE(w.hook()(kSpaceUp));
    // The recorded play leaves this flag alone, so the test sets it to make the second release a
    // stop.
    w.playing = true;
    w.karaoke = true;
    EXPECT_TRUE(w.hook()(kSpaceUp));
    EXPECT_EQ(w.calls, (std::vector<std::string>{"play", "stop", "karaoke page"}));
}

TEST(SpaceHook, LeavesOtherMessagesToTheFocusedControl) {
    struct Case {
        const char* why;
        Message message;
        bool active, stepMode;
    } cases[] = {
        {"no media", kSpaceUp, false, true},
        {"not in step mode", kSpaceUp, true, false},
        {"key press", {Message::Kind::KeyDown, 32, 0x00000001u, false}, true, true},
        {"auto-repeat release", {Message::Kind::KeyUp, 32, 0xC0000001u, true}, true, true},
        {"another key", {Message::Kind::KeyUp, 'A', 0xC0000001u, false}, true, true},
    };
    // A new window for each case keeps calls from carrying over.
    for (const Case& c : cases) {
        FakeWindow w;
        w.active = c.active;
        w.stepMode = c.stepMode;
        EXPECT_FALSE(w.hook()(c.message)) << c.why;
        EXPECT_TRUE(w.calls.empty()) << c.why;
    }
}
