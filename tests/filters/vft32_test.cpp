// The host library's own parts that the filter tests do not reach.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/ulead/dialog_window.h"
#include "platform/ulead/global_memory.h"
#include "platform/ulead/key_sequences.h"

using namespace platform::ulead;

namespace {

// These tests call the host library directly, with no filter plug-in involved: string loading,
// global memory handles, key lookup, film making and dialog script parsing. Each test builds its
// own input and shares no state with the others. The key tests follow one lifecycle:
// makeKeySequence fills a sequence, the calls under test read it, and vft32FreeKeySeq releases it.
// The film test supplies its own key and filter callbacks and checks the order in which MakeFilm
// calls the filter.
TEST(Vft32, LoadStringCutsToTheBufferWithoutSplittingACharacter) {
    const StringResource strings[] = {{7, "Velluminar \xD7\xD6\xC4\xBB"}};
    const ModuleResources resources{strings, {}};
    struct Case {
        int bufferBytes;
        const char* expected;
    };
    // The text is 11 single bytes plus two 2-byte characters, so 15 bytes and a terminator just
    // fit in 16. A 15-byte buffer leaves 14 for text, and the 14th would be half a character, so
    // 13 are kept.
    for (const Case& c :
         {Case{64, "Velluminar \xD7\xD6\xC4\xBB"}, Case{16, "Velluminar \xD7\xD6\xC4\xBB"},
          Case{15, "Velluminar \xD7\xD6"}, Case{13, "Velluminar "}, Case{1, ""}}) {
        char buffer[64];
        // The filler leaves no zero byte behind, so the comparison below depends on loadString
        // writing the terminator itself.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(loadString(&resources, 7, buffer, c.bufferBytes),
                  static_cast<int>(std::strlen(c.expected)));
        EXPECT_STREQ(buffer, c.expected) << c.bufferBytes;
    }
    char buffer[8] = "x";
    // An unknown id must return 0 and also empty the buffer, which starts as "x" to show the
    // write.
    EXPECT_EQ(loadString(&resources, 8, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST(Vft32, GlobalMemoryKnowsItsOwnBlocksOnly) {
    // Counted relative to this baseline, so blocks still held elsewhere in the process do not
    // upset the test.
    const std::size_t live = liveGlobalBlocks();
    VftGlobal block = globalAlloc(kGlobalMoveable | kGlobalZeroInit, 12);
    ASSERT_NE(block, nullptr);
    void* bytes = globalLock(block);
    EXPECT_NE(bytes, static_cast<void*>(block));
    EXPECT_EQ(globalHandle(bytes), block);
    int local = 0;
    EXPECT_EQ(globalHandle(&local), nullptr);
    EXPECT_EQ(globalSize(block), 12u);
    EXPECT_EQ(liveGlobalBlocks(), live + 1);
    // False is the good result here: as with the Win32 call, it means the lock count has dropped
    // to zero.
    EXPECT_FALSE(globalUnlock(block));
    EXPECT_EQ(globalFree(block), nullptr);
    EXPECT_EQ(globalLock(block), nullptr);
    EXPECT_EQ(liveGlobalBlocks(), live);
}

TEST(Vft32, FindKeyByMode) {
    VftKeySequence keys{};
    ASSERT_TRUE(makeKeySequence(&keys, 20, {2, 10, 20}, 8));
    struct Case {
        int position, mode, key;
    };
    // Mode 1 takes the last key at or before the position, mode 2 the first at or after it:
    // position 5 lies between keys 0 and 1 and gives 0 and 1. Outside the keys both settle on the
    // nearest end, so 25 gives key 2.
    for (const Case& c : {Case{0, 1, 0}, Case{5, 1, 0}, Case{10, 1, 1}, Case{25, 1, 2},
                          Case{0, 2, 0}, Case{5, 2, 1}, Case{10, 2, 1}, Case{25, 2, 2}})
        EXPECT_EQ(vft32FindKey(&keys, c.position, c.mode), c.key) << c.position << "/" << c.mode;
    vft32FreeKeySeq(&keys);
    EXPECT_EQ(vft32FindKey(&keys, 0, 2), -1);
}

// The film runs the filter from a run's begin to its end, each position
// with the options the keys give it there.
TEST(Vft32, MakeFilmRunsTheFilterWithEachPositionsOptions) {
    struct Options {
        std::int32_t distribution, level;
    };
    // Static, because the callbacks capture nothing and can still name these. The call list
    // therefore outlives a run and is cleared first.
    static Options scratch;
    static std::vector<std::array<int, 3>> calls;  // action, position, level
    calls.clear();
    const VftKeyProc keyProc = [](int request, int position, void** out, const VftKey* a,
                                  const VftKey* b) -> int {
        auto level = [](const VftKey* key) { return static_cast<Options*>(key->options)->level; };
        switch (request) {
            case kVftAllocate:
                scratch = {0, 0};
                *out = &scratch;
                return 1;
            case kVftCopy:
                *static_cast<Options*>(*out) = *static_cast<Options*>(a->options);
                return 1;
            case kVftInterpolate:
                // Multiplying before dividing keeps the integer steps exact: position 1 gives 10 +
                // 40 * 1 / 4 = 20. The two keys must have different times, or this divides by
                // zero.
                static_cast<Options*>(*out)->level =
                    level(a) + (level(b) - level(a)) * (position - a->time) / (b->time - a->time);
                return 1;
            default:
                return 1;
        }
    };
    static int instance;
    const VftFilterProc filterProc = [](int position, VftFrameContext* frame) -> int {
        calls.push_back({frame->action, position, static_cast<Options*>(frame->options)->level});
        frame->instanceData = frame->action == 3 ? nullptr : reinterpret_cast<VftGlobal>(&instance);
        return 1;
    };
    VftKeySequence keys{};
    ASSERT_TRUE(makeKeySequence(&keys, 4, {0, 4}, 8));
    static_cast<Options*>(keys.keys[0].options)->level = 10;
    static_cast<Options*>(keys.keys[1].options)->level = 50;
    EXPECT_EQ(MakeFilm(&keys, keyProc, filterProc, -1), 1);
    // Action 3 comes back to position 0 but still sees level 50, the options left from the last
    // position.
    EXPECT_EQ(
        calls,
        (std::vector<std::array<int, 3>>{
            {1, 0, 10}, {2, 0, 10}, {2, 1, 20}, {2, 2, 30}, {2, 3, 40}, {2, 4, 50}, {3, 0, 50}}));
    EXPECT_EQ(lastFilm().size(), 5u);
    vft32FreeKeySeq(&keys);
}

TEST(Vft32, DialogScriptsAreParsedOrRefused) {
    std::string error;
    auto events = parseDialogScript("type:210:;scroll:260:30;key:-1;tick;colour;ok", &error);
    ASSERT_TRUE(events) << error;
    ASSERT_EQ(events->size(), 6u);
    EXPECT_EQ((*events)[0].text, "");
    EXPECT_EQ((*events)[1].value, 30);
    EXPECT_EQ((*events)[2].value, -1);
    EXPECT_EQ((*events)[5].id, kOk);
    // "type:210" is refused while "type:210:" passes above: the second colon is required even when
    // the text is empty.
    for (const char* bad : {"scroll:260", "jump", "click:x", "type:210"}) {
        EXPECT_FALSE(parseDialogScript(bad, &error)) << bad;
        EXPECT_NE(error.find(bad), std::string::npos);
    }
}

}  // namespace
