/*
 * Loads Vessmark as a library and calls its exports directly, the way a host would, then checks
 * answers, picture bytes, global memory, messages and the reader's log. Most of it goes through
 * vfAction with one VftActionBlock: action 1 begins a run and stores its memory in instanceData, 2
 * renders a position, 3 ends the run and clears the field. Action 0 opens the dialog with a
 * scripted user, 4 compares options at two positions and 5 fetches them for one. The message list,
 * the dialog script and the forced allocation failures outlast a test's fixture, so each test has
 * to start with them reset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>

#include "platform/ulead/dialog_window.h"
#include "platform/ulead/filter_host.h"
#include "platform/ulead/global_memory.h"
#include "platform/ulead/key_sequences.h"
#include "tests/filters/filter_test_support.h"

using namespace platform::ulead;
using namespace filter_tests;

namespace {

// The options block of a key as the filter reads and writes it: two 32-bit values, 8 bytes
// together. Order and width must stay, because the tests cast the filter's raw blocks to this
// type.
struct Options {
    std::int32_t distribution;
    std::int32_t level;
    bool operator==(const Options&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it to print the values of a failed
// comparison.
void PrintTo(const Options& o, std::ostream* out) {
    *out << "{" << o.distribution << ", " << o.level << "}";
}

// The tests compare these texts whole, so any change of wording in the filter has to be made here
// too.
constexpr const char* kOutOfMemory =
    "Insufficient memory. Please close other programs to free system resources and try again.";
constexpr const char* kLevelRange = "The level must be between 1 - 100.";
constexpr const char* kReaderMissing =
    "The title reader Dremlith.so is missing or incomplete: frames are copied without titles.";

// What the filter showed through the message callback.
std::vector<std::string> shown;
// The filter takes a plain function pointer, which cannot carry a fixture along; that is why the
// texts go to a variable outside the class.
int recordMessage(int kind, int, const char* text, int) {
    EXPECT_EQ(kind, 1);
    shown.emplace_back(text);
    return 1;
}

using KeyProcFunction = int(int, int, void**, const VftKey*, const VftKey*);

// Vessmark copied into a folder of its own, with or without a Dremlith.
class VessmarkTest : public ::testing::Test {
protected:
    enum class Reader { None, Complete, Incomplete };

    void SetUp() override { shown.clear(); }
    // Runs before the members are destroyed, so filter_ still holds its library here unless the
    // test unloaded it. The empty script and the zero take back process-wide settings that would
    // otherwise reach the next test.
    void TearDown() override {
        for (auto& keys : sequences_) vft32FreeKeySeq(&keys);
        setDialogScript({});
        failGlobalAllocations(0);
    }

    // A failed assertion in here only returns from load itself; the calling test goes on.
    void load(Reader reader = Reader::Complete) {
        filterPath_ = folder_.copy(VESSMARK_PATH);
        if (reader != Reader::None)
            readerPath_ = folder_.copy(fixtureReader("Dremlith.so", reader == Reader::Complete));
        ASSERT_TRUE(loadUleadFilter(filterPath_, filter_)) << filterPath_;
        vf_ = filter_.exports;
        // KeyProc is looked up by name, so tests can call it directly and compare it with the
        // pointer the filter leaves in a sequence.
        keyProc_ = filter_.library.function<KeyProcFunction>("KeyProc");
        ASSERT_NE(keyProc_, nullptr);
    }

    // A host sequence with keys at `times` holding `options`.
    VftKeySequence& keys(int lastTime, const std::vector<std::pair<int, Options>>& keys) {
        std::vector<int> times;
        for (const auto& key : keys) times.push_back(key.first);
        // Tests hold references to several sequences at once. A deque keeps them valid when
        // another is appended, which a vector would not.
        VftKeySequence& sequence = sequences_.emplace_back();
        // The 8 is the size of Options. The blocks exist only after this call, so the values are
        // written in afterwards.
        EXPECT_TRUE(makeKeySequence(&sequence, lastTime, times, 8));
        for (std::size_t i = 0; i < keys.size(); ++i) options(sequence, i) = keys[i].second;
        return sequence;
    }
    static Options& options(VftKeySequence& sequence, std::size_t key) {
        return *static_cast<Options*>(sequence.keys[key].options);
    }

    // Runs the configure action over a small frame with `script` as the user.
    int configure(VftKeySequence& sequence, const std::string& script) {
        // The script stands in for the user, as in "scroll:260:55;ok": an action, the dialog item,
        // a value, and the button that closes the dialog.
        auto events = parseDialogScript(script, nullptr);
        EXPECT_TRUE(events) << script;
        setDialogScript(*events);
        DibPicture frame(6, 4);
        // Action 0 with one frame serving as both source and destination. The answer is 1 after OK
        // and 0 after cancel or a failure.
        VftActionBlock block = runBlock(0, frame, frame, &sequence, recordMessage);
        return vf_.vfAction(nullptr, &block);
    }

    // Members are destroyed in reverse order, so the library is let go before the folder with its
    // file is removed.
    TestFolder folder_;
    ReaderLog log_{folder_};
    std::filesystem::path filterPath_, readerPath_;
    UleadFilter filter_;
    VftExports vf_{};
    KeyProcFunction* keyProc_ = nullptr;
    std::deque<VftKeySequence> sequences_;
};

// A fixed-width text field padded with zeros. The value must not be longer than the width, since
// memcpy does not check.
std::vector<unsigned char> text(const char* value, std::size_t width) {
    std::vector<unsigned char> field(width, 0);
    std::memcpy(field.data(), value, std::strlen(value));
    return field;
}

TEST_F(VessmarkTest, ExpressCopiesTheExactRecordBytes) {
    load();
    // Without a record to fill, the call still answers 1.
    EXPECT_EQ(vf_.vfExpress(nullptr), 1);
    std::vector<unsigned char> golden = {0x00, 0x00, 0x04, 0x00};
    for (auto [value, width] : {std::pair<const char*, std::size_t>{"Velluminar", 16},
                                {"Velluminar Filter", 64},
                                {"&Velluminar Filter", 64},
                                {"Velluminar \xD7\xD6\xC4\xBB", 64},
                                {"&Velluminar \xD7\xD6\xC4\xBB", 64}}) {
        auto field = text(value, width);
        golden.insert(golden.end(), field.begin(), field.end());
    }
    for (unsigned char byte : {8, 0, 0, 0, 0, 0, 0, 0, 13, 0, 0, 0}) golden.push_back(byte);
    // 4 bytes, one field of 16, four of 64 and 12 closing bytes: 4 + 16 + 256 + 12 = 288.
    ASSERT_EQ(golden.size(), 288u);
    // The fill differs from the zero padding, so a byte the filter fails to write shows up as a
    // difference.
    std::vector<unsigned char> record(288, 0xCC);
    EXPECT_EQ(vf_.vfExpress(reinterpret_cast<VftFilterRecord*>(record.data())), 1);
    EXPECT_EQ(record, golden);
}

// Nothing of the reader while the library loads; its own order after.
TEST_F(VessmarkTest, LoadsTheReaderAtTheFirstRunAndCallsItInOrder) {
    load();
    VftKeySequence& sequence = keys(2, {{0, {0, 10}}, {2, {0, 70}}});
    // Asking for the default options must not load the reader yet; the first begin does that.
    EXPECT_EQ(vf_.vfGetInfo(nullptr, nullptr, 0, &sequence), 1);
    EXPECT_FALSE(isLoaded(readerPath_));
    EXPECT_TRUE(log_.lines().empty());

    DibPicture source(4, 3), destination(4, 3);
    VftActionBlock block = runBlock(1, source, destination, &sequence, recordMessage);
    ASSERT_EQ(vf_.vfAction(nullptr, &block), 1);
    EXPECT_TRUE(isLoaded(readerPath_));
    // Going backwards shows that the reader is given the position asked for and not a running
    // count.
    for (int position : {1, 0}) {
        block.action = 2;
        block.position = position;
        ASSERT_EQ(vf_.vfAction(nullptr, &block), 1);
        EXPECT_EQ(stampOf(destination.bits(), 3, 4, 3, destination.stride()), position);
        // The logged arguments are the address of the destination, height 3, width 4, the row
        // length 4 * 3 = 12 with no padding needed, two zeros and the position.
        char expected[128];
        std::snprintf(expected, sizeof expected, "Dremlith ReadDataFunc %p 3 4 12 0 0 %d",
                      static_cast<void*>(destination.bits()), position);
        EXPECT_EQ(log_.lines().back(), expected);
    }
    block.action = 3;
    EXPECT_EQ(vf_.vfAction(nullptr, &block), 1);
    // The reader must go together with the filter. The log is compared only after this, so a call
    // made while unloading would count as well.
    filter_.library.unload();
    EXPECT_FALSE(isLoaded(readerPath_));
    EXPECT_EQ(log_.calls(),
              (std::vector<std::string>{"Dremlith SetOpenFunc", "Dremlith OpenFileFunc",
                                        "Dremlith ReadDataFunc", "Dremlith ReadDataFunc",
                                        "Dremlith CloseFileFunc"}));
    EXPECT_TRUE(shown.empty());
}

TEST_F(VessmarkTest, KeyProcInterpolatesAndCopiesOptions) {
    load();
    struct Case {
        int timeA;
        Options a;
        int timeB;
        Options b;
        int position;
        int answer;
        Options result;
    };
    // Between the keys the level runs linearly and is rounded, while the distribution stays
    // keyA's: at 1 of 10 from 10 to 70 it is 10 + 60 * 1 / 10 = 16. Two keys at one time leave no
    // span to divide by, so the answer is 0 and the result keeps its -1 values.
    const Case cases[] = {
        {0, {0, 10}, 10, {1, 70}, 5, 1, {0, 40}},  {0, {0, 10}, 10, {1, 70}, 1, 1, {0, 16}},
        {0, {0, 10}, 10, {1, 70}, 0, 1, {0, 10}},   // at keyA: keyA's
        {0, {0, 10}, 10, {1, 70}, 10, 1, {1, 70}},  // at keyB: keyB's
        {0, {0, 70}, 10, {0, 10}, 1, 1, {0, 64}},   // falling
        {0, {0, 70}, 3, {0, 60}, 1, 1, {0, 67}},    // falling: 66.7 is 67, not 68
        {0, {0, 60}, 3, {0, 70}, 2, 1, {0, 67}},    // the same point rising
        {0, {0, 15}, 2, {0, 10}, 1, 1, {0, 13}},    // 12.5 rounds up either way
        {4, {0, 10}, 4, {0, 70}, 2, 0, {-1, -1}},   // both keys at one time
    };
    for (const Case& c : cases) {
        Options a = c.a, b = c.b, result{-1, -1};
        VftKey keyA{c.timeA, &a}, keyB{c.timeB, &b};
        // KeyProc takes the address of a pointer: interpolating and copying write into the block
        // it points to, allocating and releasing change the pointer itself.
        void* out = &result;
        EXPECT_EQ(keyProc_(kVftInterpolate, c.position, &out, &keyA, &keyB), c.answer)
            << c.position;
        EXPECT_EQ(result, c.result) << c.timeA << ".." << c.timeB << " at " << c.position;
    }

    // Counts are compared with this starting value, as other blocks may be alive already.
    const std::size_t live = liveGlobalBlocks();
    void* allocated = nullptr;
    ASSERT_EQ(keyProc_(kVftAllocate, 0, &allocated, nullptr, nullptr), 1);
    EXPECT_EQ(liveGlobalBlocks(), live + 1);
    EXPECT_EQ(globalSize(globalHandle(allocated)), 8u);
    // A new block has to come zeroed, not merely allocated.
    EXPECT_EQ(*static_cast<Options*>(allocated), (Options{0, 0}));
    Options source{1, 33};
    VftKey key{0, &source};
    EXPECT_EQ(keyProc_(kVftCopy, 0, &allocated, &key, nullptr), 1);
    EXPECT_EQ(*static_cast<Options*>(allocated), source);
    EXPECT_EQ(keyProc_(kVftRelease, 0, &allocated, nullptr, nullptr), 1);
    EXPECT_EQ(allocated, nullptr);
    EXPECT_EQ(liveGlobalBlocks(), live);
    // The pointer is null after the first release; releasing again is accepted and does nothing
    // harmful to the count.
    EXPECT_EQ(keyProc_(kVftRelease, 0, &allocated, nullptr, nullptr), 1);
    // A request number KeyProc does not know is answered with 1 as well.
    EXPECT_EQ(keyProc_(9, 0, &allocated, nullptr, nullptr), 1);
    failGlobalAllocations(1);
    EXPECT_EQ(keyProc_(kVftAllocate, 0, &allocated, nullptr, nullptr), 0);
}

TEST_F(VessmarkTest, ARunLivesFromBeginToEnd) {
    load();
    VftKeySequence& none = keys(0, {});
    DibPicture source(5, 3), destination(5, 3);  // an odd width: rows of 15 bytes in 16
    // Multiplying by 7 gives all 48 bytes different values even after wrapping at 256, so a
    // shifted or swapped row cannot compare equal.
    for (std::size_t i = 0; i < source.sizeBytes(); ++i)
        source.bits()[i] = static_cast<std::uint8_t>(i * 7 + 1);
    std::memset(destination.bits(), 0x11, destination.sizeBytes());
    const std::vector<std::uint8_t> untouched(destination.bits(),
                                              destination.bits() + destination.sizeBytes());
    auto destinationBytes = [&] {
        return std::vector<std::uint8_t>(destination.bits(),
                                         destination.bits() + destination.sizeBytes());
    };

    VftActionBlock block = runBlock(2, source, destination, &none, recordMessage);
    EXPECT_EQ(vf_.vfAction(nullptr, &block), 0);  // no run yet
    block.action = 3;
    EXPECT_EQ(vf_.vfAction(nullptr, &block), 0);
    // A render or an end outside a run answers 0 and must leave the destination alone.
    EXPECT_EQ(destinationBytes(), untouched);

    // Without keys the first key's options are not read; the defaults hold.
    block.action = 1;
    ASSERT_EQ(vf_.vfAction(nullptr, &block), 1);
    ASSERT_NE(block.instanceData, nullptr);
    // 2 * 16 + 32 + 2048 = 2112 bytes. Only the last term depends on the distribution, as the
    // varied run further down shows.
    EXPECT_EQ(globalSize(block.instanceData), 2u * (4 * 3 + 4) + 32 + 2048);

    // With flag set, a render of either kind answers 1 but neither copies nor paints, and the
    // reader is not called.
    for (int kind : {11, 12}) {
        block.action = 2;
        block.kind = kind;
        block.flag = 1;
        EXPECT_EQ(vf_.vfAction(nullptr, &block), 1);
        EXPECT_EQ(destinationBytes(), untouched) << kind;
    }
    // Reads the log afresh at each use, so it gives the number of paint calls up to that moment.
    auto painted = [&] {
        auto calls = log_.calls();
        return std::count(calls.begin(), calls.end(), "Dremlith ReadDataFunc");
    };
    EXPECT_EQ(painted(), 0);

    block.kind = 11;
    block.flag = 0;
    block.position = 7;
    EXPECT_EQ(vf_.vfAction(nullptr, &block), 1);
    EXPECT_EQ(stampOf(destination.bits(), 3, 5, 3, 16), 7);
    EXPECT_EQ(painted(), 1);
    // Bytes 0 to 2 and 12 to 14 of a row are its first and last pixel and carry the stamp. The
    // nine between them and the padding byte 15 must come from the source.
    for (int r = 0; r < 3; ++r) {
        // Everything but the stamp is the source's, the padding byte included.
        EXPECT_EQ(std::memcmp(destination.storedRow(r) + 3, source.bits() + r * 16 + 3, 9), 0);
        EXPECT_EQ(destination.storedRow(r)[15], source.bits()[r * 16 + 15]) << r;
    }

    block.action = 3;
    EXPECT_EQ(vf_.vfAction(nullptr, &block), 1);
    EXPECT_EQ(block.instanceData, nullptr);
    // Ending clears instanceData, so a second end finds no run and answers 0.
    EXPECT_EQ(vf_.vfAction(nullptr, &block), 0);

    // A top-down frame (a negative height) is copied and painted all the same.
    VftBitmapHeader topDown = source.header();
    topDown.height = -topDown.height;
    // Wipes the earlier result, so that the checks below cannot pass on bytes left by the first
    // run.
    std::memset(destination.bits(), 0x11, destination.sizeBytes());
    block.header = &topDown;
    block.action = 1;
    ASSERT_EQ(vf_.vfAction(nullptr, &block), 1);
    // The same size as for the bottom-up frame: the sign of the height must not enter the
    // calculation.
    EXPECT_EQ(globalSize(block.instanceData), 2u * (4 * 3 + 4) + 32 + 2048);
    // Kind 11, flag 0 and position 7 are still set from the earlier render, hence the stamp 7
    // below.
    block.action = 2;
    EXPECT_EQ(vf_.vfAction(nullptr, &block), 1);
    EXPECT_EQ(stampOf(destination.bits(), 3, 5, 3, 16), 7);
    EXPECT_EQ(destination.storedRow(2)[15], source.bits()[2 * 16 + 15]);
    block.action = 3;
    EXPECT_EQ(vf_.vfAction(nullptr, &block), 1);

    // The varied distribution's run is larger; out of memory shows string 2.
    VftKeySequence& varied = keys(4, {{0, {1, 10}}, {4, {0, 70}}});
    VftActionBlock second = runBlock(1, source, destination, &varied, recordMessage);
    ASSERT_EQ(vf_.vfAction(nullptr, &second), 1);
    // 32 + 32 + 17420 = 17484 bytes, for a first key whose distribution is 1.
    EXPECT_EQ(globalSize(second.instanceData), 2u * (4 * 3 + 4) + 32 + 17420);
    second.action = 3;
    EXPECT_EQ(vf_.vfAction(nullptr, &second), 1);
    // A begin that gets no memory answers 0 and shows the text through the callback. It is the
    // only message of the whole test, the refused actions above included.
    failGlobalAllocations(1);
    second.action = 1;
    EXPECT_EQ(vf_.vfAction(nullptr, &second), 0);
    EXPECT_EQ(shown, std::vector<std::string>{kOutOfMemory});
}

TEST_F(VessmarkTest, OptionsAtAPositionGoToTheHostsOptionField) {
    load();
    // The last time, 12, lies beyond the last key at 10, which leaves room to ask for a position
    // after all keys.
    VftKeySequence& sequence = keys(12, {{0, {0, 10}}, {10, {1, 70}}});
    struct Case {
        int position;
        int keyMode;
        int answer;
        Options result;
    };
    // With key mode 2, position 5 lies halfway between the keys and gets 10 + 60 * 5 / 10 = 40.
    // With mode 1 it gets the options of the key before it unchanged, so 10.
    const Case cases[] = {
        {5, 2, 1, {0, 40}},   // interpolated from the key before
        {0, 2, 1, {0, 10}},   // the first key has none before it
        {12, 2, 1, {1, 70}},  // beyond the last key
        {5, 1, 1, {0, 10}},   // one key governs
        {10, 1, 1, {1, 70}},
    };
    auto* instanceData = reinterpret_cast<VftGlobal>(&sequence);  // a value action 5 must keep
    auto ask = [&](VftKeySequence& keys, const Case& c) {
        // The -1 values are no valid options, so an answer of 1 without anything written would be
        // noticed.
        Options out{-1, -1};
        VftActionBlock block{};
        block.action = 5;
        block.position = c.position;
        block.keyMode = c.keyMode;
        block.keys = &keys;
        block.optionOut = &out;
        block.instanceData = instanceData;
        EXPECT_EQ(vf_.vfAction(nullptr, &block), c.answer);
        EXPECT_EQ(out, c.result) << c.position << " mode " << c.keyMode;
        EXPECT_EQ(block.instanceData, instanceData);
    };
    for (const Case& c : cases) ask(sequence, c);
    // Before a first key that is not at 0 there is still no key before it.
    VftKeySequence& late = keys(12, {{2, {0, 20}}, {10, {1, 70}}});
    // Position 1 comes before the key at 2, so that first key's options are given as they are.
    ask(late, {1, 2, 1, {0, 20}});
    VftKeySequence& none = keys(5, {});
    Options out{-1, -1};
    VftActionBlock block{};
    block.action = 5;
    block.keys = &none;
    block.optionOut = &out;
    // Without keys there are no options to give, and the answer is 0.
    EXPECT_EQ(vf_.vfAction(nullptr, &block), 0);

    // Action 4 compares the options at two positions.
    VftKeySequence& flat = keys(10, {{0, {0, 50}}, {10, {0, 50}}});
    // At positions 3 and 7 the first sequence has levels 28 and 52, so they differ. The flat one
    // has 50 at both, and a sequence without keys counts as equal.
    for (auto [keys, same] :
         {std::pair<VftKeySequence*, int>{&sequence, 0}, {&flat, 1}, {&none, 1}}) {
        VftActionBlock compare{};
        compare.action = 4;
        compare.keys = keys;
        compare.position = 3;
        compare.position2 = 7;
        EXPECT_EQ(vf_.vfAction(nullptr, &compare), same);
    }
}

TEST_F(VessmarkTest, GetInfoGivesDefaultsAndThePreviewFilm) {
    load();
    // The odd values 5, 5 are there to be overwritten: the first key must get level 10 and each
    // later one 70.
    VftKeySequence& three = keys(4, {{0, {5, 5}}, {2, {5, 5}}, {4, {5, 5}}});
    EXPECT_EQ(vf_.vfGetInfo(nullptr, nullptr, 0, &three), 1);
    EXPECT_EQ(options(three, 0), (Options{0, 10}));
    EXPECT_EQ(options(three, 1), (Options{0, 70}));
    EXPECT_EQ(options(three, 2), (Options{0, 70}));
    EXPECT_EQ(vf_.vfGetInfo(nullptr, nullptr, 1, &three), 1);
    // A last time of 4 gives the positions 0 to 4, so five frames.
    EXPECT_EQ(lastFilm().size(), 5u);

    // Without keys: a film of ten frames from two default keys, and the
    // host's sequence still without keys.
    VftKeySequence& none = keys(30, {});
    // The film's length does not follow the sequence's last time of 30 here.
    EXPECT_EQ(vf_.vfGetInfo(nullptr, nullptr, 1, &none), 1);
    const auto film = lastFilm();
    ASSERT_EQ(film.size(), 10u);
    for (int n = 0; n < 10; ++n) EXPECT_EQ(stampOf(film[n].view()), n);
    // The two default keys belong to the preview alone; none of them may be left in the host's
    // sequence.
    EXPECT_EQ(none.keyCount, 0);
    EXPECT_EQ(none.keys, nullptr);
    EXPECT_EQ(none.lastTime, 30);
    // A kind the filter does not know is answered with 1.
    EXPECT_EQ(vf_.vfGetInfo(nullptr, nullptr, 7, &none), 1);
}

TEST_F(VessmarkTest, ConfigureKeepsTheEditedKeysOnOkAndDropsThemOnCancel) {
    load();
    VftKeySequence& sequence = keys(10, {{0, {0, 10}}, {10, {0, 70}}});
    const std::size_t live = liveGlobalBlocks();
    // Kept only to compare addresses. After OK the block it points to is freed and must not be
    // read.
    const VftKey* own = sequence.keys;

    // The dialog edits a copy, so after cancel the host has the same block with the same values,
    // and the copy is freed.
    EXPECT_EQ(configure(sequence, "scroll:260:55;cancel"), 0);
    EXPECT_EQ(sequence.keys, own);
    EXPECT_EQ(options(sequence, 0), (Options{0, 10}));
    EXPECT_EQ(liveGlobalBlocks(), live);

    EXPECT_EQ(configure(sequence, "scroll:260:55;ok"), 1);
    EXPECT_NE(sequence.keys, own);
    EXPECT_EQ(options(sequence, 0), (Options{0, 55}));
    EXPECT_EQ(options(sequence, 1), (Options{0, 70}));
    EXPECT_EQ(liveGlobalBlocks(), live);  // the host's old keys were freed
    // The dialog's last state can still be asked for after it has closed.
    auto dialog = lastDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->caption(), "Velluminar Filter");
    EXPECT_EQ(dialog->itemText(210), "55");
    EXPECT_EQ(dialog->range(260).position, 55);
    EXPECT_EQ(dialog->timerStarts(), 2);    // stopped for the scroll, then restarted
    EXPECT_EQ(sequence.keyProc, keyProc_);  // the host interpolates the new keys with it
    // The trackbar 260 and the up-down control 270 must agree on the range 1 to 100. The latter's
    // buddy is the text field 210, which also has the focus.
    const RangeState trackbar = dialog->range(260), upDown = dialog->range(270);
    EXPECT_EQ((std::array{trackbar.minimum, trackbar.maximum, trackbar.page, trackbar.tick}),
              (std::array{1, 100, 10, 10}));
    EXPECT_EQ((std::array{upDown.minimum, upDown.maximum, upDown.buddy}),
              (std::array{1, 100, 210}));
    EXPECT_EQ(dialog->focus(), 210);

    // When the memory for the edited copy cannot be had, the dialog counts as not accepted, the
    // message appears and no half-made block stays behind.
    failGlobalAllocations(1);
    EXPECT_EQ(configure(sequence, "ok"), 0);
    EXPECT_EQ(shown, std::vector<std::string>{kOutOfMemory});
    EXPECT_EQ(liveGlobalBlocks(), live);
    EXPECT_TRUE(shown.size() == 1);
}

TEST_F(VessmarkTest, ALevelOutsideOneToHundredIsRefusedAndTheLevelRestored) {
    load();
    struct Case {
        const char* typed;
        bool refused;
        int level;
    };
    // Numbers outside the range and text that is no number are refused and the level stays 10. An
    // empty field also leaves it at 10 but draws no message. 1 and 100 are themselves allowed.
    const Case cases[] = {{"0", true, 10},     {"101", true, 10}, {"-5", true, 10},
                          {"abc", true, 10},   {"", false, 10},   {"55", false, 55},
                          {"100", false, 100}, {"1", false, 1}};
    for (const Case& c : cases) {
        shown.clear();
        VftKeySequence& sequence = keys(10, {{0, {0, 10}}, {10, {0, 70}}});
        // The answer is 1 even after a refusal, because the OK that follows still closes the
        // dialog.
        EXPECT_EQ(configure(sequence, std::string("type:210:") + c.typed + ";ok"), 1);
        EXPECT_EQ(options(sequence, 0).level, c.level) << c.typed;
        EXPECT_EQ(shown,
                  c.refused ? std::vector<std::string>{kLevelRange} : std::vector<std::string>{})
            << c.typed;
        auto dialog = lastDialog();
        // The trackbar has to follow the text field both when a typed level is taken and when the
        // old one is restored.
        EXPECT_EQ(dialog->range(260).position, c.level) << c.typed;
        if (c.refused) {
            EXPECT_EQ(dialog->itemText(210), "10");
            EXPECT_EQ(dialog->focus(), 210);
        }
    }
    // A key whose stored level lies outside opens with it clamped.
    for (auto [stored, shown] :
         {std::pair{0, 1}, {-7, 1}, {1, 1}, {99, 99}, {100, 100}, {150, 100}}) {
        // In this loop shown is the expected level and hides the message list of that name.
        VftKeySequence& sequence = keys(10, {{0, {0, stored}}, {10, {0, 70}}});
        EXPECT_EQ(configure(sequence, "ok"), 1);
        // Pressing OK without an edit writes the clamped level back, so a stored 150 becomes 100
        // in the key itself.
        EXPECT_EQ(options(sequence, 0).level, shown) << stored;
        EXPECT_EQ(lastDialog()->itemText(210), std::to_string(shown)) << stored;
        EXPECT_EQ(lastDialog()->range(260).position, shown) << stored;
    }
}

TEST_F(VessmarkTest, TheDialogFollowsTheDistributionAndTheSelectedKey) {
    load();
    VftKeySequence& sequence = keys(10, {{0, {0, 10}}, {10, {0, 70}}});
    const std::size_t live = liveGlobalBlocks();
    // Buttons 250 and 251 choose distribution 0 and 1, 295 opens the help, and colour stands for a
    // change of the system colours.
    EXPECT_EQ(configure(sequence, "click:251;click:251;click:295;colour;ok"), 1);
    EXPECT_EQ(liveGlobalBlocks(), live);  // the preview's run of the old distribution was ended
    // Only the distribution changed; the level of the same key is kept.
    EXPECT_EQ(options(sequence, 0), (Options{1, 10}));
    auto dialog = lastDialog();
    EXPECT_TRUE(dialog->isChecked(251));
    EXPECT_FALSE(dialog->isChecked(250));
    // The second click on the chosen button changes nothing.
    EXPECT_EQ(dialog->itemMessages(230), std::vector<unsigned>{kVftRefreshTimeline});
    // The dialog has to pass the change of system colours on to the trackbar.
    EXPECT_EQ(dialog->itemMessages(260), std::vector<unsigned>{kMsgSysColorChange});
    ASSERT_EQ(shown.size(), 1u);  // the help text
    EXPECT_NE(shown[0].find("Velluminar Filter"), std::string::npos);

    // No key selected: the level's controls take nothing; key 1 selected:
    // its options are the ones edited.
    EXPECT_EQ(configure(sequence, "key:-1;scroll:260:90;click:250;key:1;scroll:260:30;ok"), 1);
    // Key 0 is unchanged: scrolling to 90 and clicking 250 while no key was selected had no effect
    // on it.
    EXPECT_EQ(options(sequence, 0), (Options{1, 10}));
    EXPECT_EQ(options(sequence, 1), (Options{0, 30}));
    // Selecting a key again must enable the controls that were off without one.
    EXPECT_TRUE(lastDialog()->isEnabled(260));

    // A sequence without keys opens on the first key's defaults.
    VftKeySequence& none = keys(10, {});
    EXPECT_EQ(configure(none, "ok"), 1);
    // The defaults were only for the dialog to show; OK does not add a key to the host's sequence.
    EXPECT_EQ(none.keyCount, 0);
    EXPECT_EQ(lastDialog()->itemText(210), "10");
}

// Without a reader, or with one that lacks an export, frames are copied
// unpainted and the host hears of it once.
TEST_F(VessmarkTest, AMissingOrIncompleteReaderLeavesFramesUnpaintedAndIsReportedOnce) {
    // Uses its own folder and filter in each pass instead of load(), so the second pass starts
    // with a newly loaded module that has not reported anything yet.
    for (Reader reader : {Reader::None, Reader::Incomplete}) {
        SCOPED_TRACE(reader == Reader::None ? "no reader" : "no ReadDataFunc");
        shown.clear();
        TestFolder folder;
        UleadFilter filter;
        if (reader == Reader::Incomplete) folder.copy(fixtureReader("Dremlith.so", false));
        ASSERT_TRUE(loadUleadFilter(folder.copy(VESSMARK_PATH), filter));
        VftKeySequence& sequence = keys(3, {{0, {0, 10}}});
        DibPicture source(3, 2), destination(3, 2);
        for (std::size_t i = 0; i < source.sizeBytes(); ++i)
            source.bits()[i] = static_cast<std::uint8_t>(i + 3);
        VftActionBlock block = runBlock(1, source, destination, &sequence, recordMessage);
        ASSERT_EQ(filter.exports.vfAction(nullptr, &block), 1);
        for (int n = 0; n < 3; ++n) {
            block.action = 2;
            block.position = n;
            ASSERT_EQ(filter.exports.vfAction(nullptr, &block), 1);
            // Compares all bytes, the first and last pixel of each row included, where a stamp
            // would be.
            EXPECT_EQ(std::memcmp(destination.bits(), source.bits(), source.sizeBytes()), 0);
        }
        block.action = 3;
        filter.exports.vfAction(nullptr, &block);
        // Three frames were rendered, yet the text may appear only once.
        EXPECT_EQ(shown, std::vector<std::string>{kReaderMissing});
        filter.library.unload();
        // Checked after the unload, so that not even a closing call to an incomplete reader goes
        // unnoticed.
        EXPECT_TRUE(log_.lines().empty());
    }
}

}  // namespace
