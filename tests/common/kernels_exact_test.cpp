// The fast kernels against their plain reference forms, byte for byte, on
// random pictures placed anywhere around random frames of either row order.

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "common/kernels/kernels.h"
#include "common/kernels/reference.h"
#include "kernel_test_support.h"

using namespace common::kernels;
using namespace kernel_test;

namespace {

// The input of one comparison. All kernels draw from the same struct and each passes on only the
// fields it takes; picture and mask share one size and one row order.
struct Trial {
    int frameWidth, frameHeight, width, height;
    RowOrder frameOrder, pictureOrder;
    Point at;
    int shadowX, shadowY;
    std::uint8_t alpha, axis;
    char flag, ramp;
};

// The values come from one generator in a fixed sequence, so adding, removing or reordering a pick
// changes every later trial as well. The distributions are left to the standard library, so the
// same seed can give other trials on another platform.
Trial randomTrial(std::mt19937& random) {
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    Trial t;
    t.frameWidth = pick(1, 120);
    t.frameHeight = pick(1, 40);
    // The frame has at least one pixel, but the picture may have no columns or no rows, so empty
    // input is covered too.
    t.width = pick(0, 90);
    t.height = pick(0, 30);
    t.frameOrder = pick(0, 1) ? RowOrder::TopDown : RowOrder::BottomUp;
    t.pictureOrder = pick(0, 1) ? RowOrder::TopDown : RowOrder::BottomUp;
    // Wide enough to miss the frame on every side: a picture of at most 90 x 30 at -100 or -35
    // ends before it, and 130 or 45 lies past the largest frame of 120 x 40.
    t.at = {pick(-100, 130), pick(-35, 45)};
    t.shadowX = pick(-20, 20);
    t.shadowY = pick(-8, 8);
    // Mostly within the contract, sometimes above it.
    t.alpha = static_cast<std::uint8_t>(pick(0, 9) ? pick(0, 100) : pick(101, 255));
    // One trial in six gets axis 2, which is neither of the two directions, so both forms must
    // also agree on a value outside the usual ones.
    t.axis = static_cast<std::uint8_t>(pick(0, 5) ? pick(0, 1) : 2);
    const char flags[] = {'A', 'A', 'B', 'C'};
    // 'A' is listed twice so that half of the trials take the fading path; 'B' and 'C' share the
    // rest.
    t.flag = flags[pick(0, 3)];
    // The range ends at 'F', one past the letters 'A' to 'E', so that a letter without a ramp of
    // its own is drawn as well.
    t.ramp = static_cast<char>('A' + pick(0, 5));
    return t;
}

using Draw = std::function<void(const Trial&, const ConstImageView& picture,
                                const ConstImageView& mask, const ImageView& frame, bool fast)>;

// Runs one kernel in both forms on the same random input and compares every
// byte of the frames, guard included, and checks the guard kept its bytes.
void compare(const char* name, const Draw& draw, int trials = 600) {
    // A fixed seed makes a reported trial number repeatable. The kernels do not use the generator,
    // so trial n has the same input for each of them.
    std::mt19937 random(20240611);
    for (int n = 0; n < trials; ++n) {
        const Trial t = randomTrial(random);
        Canvas picture(t.width, t.height, PixelFormat::Bgr24, t.pictureOrder);
        Canvas mask(t.width, t.height, PixelFormat::Gray8, t.pictureOrder);
        randomFill(picture, random);
        randomFill(mask, random);
        // Plenty of key pixels, and masks with the extreme values.
        if (t.width > 0 && t.height > 0) {
            // Three random bytes would match the key, pixel (0, 0), only about once in 16.7
            // million, so copies are planted. The size check above also keeps % from dividing by
            // zero for an empty picture.
            for (int k = 0; k < t.width * t.height / 3; ++k) {
                const int x = static_cast<int>(random() % t.width),
                          y = static_cast<int>(random() % t.height);
                std::memcpy(picture.at(x, y), picture.at(0, 0), 3);
                mask.at(x, y)[0] = (k % 3 == 0) ? 0 : (k % 3 == 1 ? 255 : 128);
            }
        }
        Canvas fast(t.frameWidth, t.frameHeight, PixelFormat::Bgr24, t.frameOrder);
        randomFill(fast, random);
        Canvas plain(t.frameWidth, t.frameHeight, PixelFormat::Bgr24, t.frameOrder);
        // Both frames start from identical bytes, guard included, so any later difference comes
        // from the kernels. Size and row order are the same, which lets the storage be copied in
        // one piece.
        std::memcpy(plain.storage.bits(), fast.storage.bits(), fast.storage.sizeBytes());
        const auto before = fast.allBytes();

        draw(t, picture.view, mask.view, fast.view, true);
        draw(t, picture.view, mask.view, plain.view, false);
        ASSERT_EQ(fast.allBytes(), plain.allBytes())
            << name << " trial " << n << ": frame " << t.frameWidth << "x" << t.frameHeight
            << " picture " << t.width << "x" << t.height << " at " << t.at.x << "," << t.at.y
            << " alpha " << int{t.alpha} << " axis " << int{t.axis} << " flag " << t.flag;
        // Bytes outside the frame's window are the guard.
        auto after = fast.allBytes();
        // The comparison above cannot see a stray byte that both forms write alike. So the
        // window's rows are put back to their old bytes, and whatever still differs from before
        // was written into the guard.
        for (int y = 0; y < t.frameHeight; ++y) {
            // Taken from the view's own row pointer, so the offset is right for either row order.
            const std::size_t first = fast.at(0, y) - fast.storage.bits();
            std::copy(before.begin() + first, before.begin() + first + 3 * t.frameWidth,
                      after.begin() + first);
        }
        ASSERT_EQ(after, before) << name << " trial " << n << " wrote outside the frame";
    }
}

}  // namespace

TEST(KernelExact, WriteBmp) {
    // Only the frames are compared here; the returned value is checked in the hand-worked tests.
    compare("WriteBmp", [](const Trial& t, auto& picture, auto&, auto& frame, bool fast) {
        fast ? WriteBmp(picture, frame, t.at, t.alpha)
             : reference::WriteBmp(picture, frame, t.at, t.alpha);
    });
}

TEST(KernelExact, Blend) {
    compare("Blend", [](const Trial& t, auto& picture, auto& mask, auto& frame, bool fast) {
        fast ? Blend(picture, frame, mask, t.at, t.alpha)
             : reference::Blend(picture, frame, mask, t.at, t.alpha);
    });
}

TEST(KernelExact, BlendWithASmallerMask) {
    compare("Blend small mask",
            [](const Trial& t, auto& picture, auto& mask, auto& frame, bool fast) {
                // The part keeps the full mask's first pixel and row distance, only its size
                // shrinks: 5 x 3 becomes 2 x 2. A mask one pixel wide becomes empty, which must
                // then draw nothing in both forms alike.
                ConstImageView part = mask;
                part.width = mask.width / 2;
                part.height = mask.height - mask.height / 3;
                fast ? Blend(picture, frame, part, t.at, t.alpha)
                     : reference::Blend(picture, frame, part, t.at, t.alpha);
            });
}

TEST(KernelExact, BlendShadow) {
    compare("BlendShadow", [](const Trial& t, auto&, auto& mask, auto& frame, bool fast) {
        // Spreads alpha over three bytes and makes them differ, so that swapped channels show:
        // alpha 1 gives 0x010101 ^ 0x3355AA = 0x3254AB. The high byte stays 0, a plain colour.
        const std::int32_t colour = (t.alpha * 0x10101) ^ 0x3355AA;
        fast ? BlendShadow(t.shadowX, t.shadowY, colour, t.alpha, mask, frame, t.at)
             : reference::BlendShadow(t.shadowX, t.shadowY, colour, t.alpha, mask, frame, t.at);
    });
}

TEST(KernelExact, WriteBaseBMP) {
    compare("WriteBaseBMP", [](const Trial& t, auto& picture, auto&, auto& frame, bool fast) {
        fast ? WriteBaseBMP(picture, frame, t.at, t.ramp, t.alpha)
             : reference::WriteBaseBMP(picture, frame, t.at, t.ramp, t.alpha);
    });
}

TEST(KernelExact, WriteBmpEx) {
    compare("WriteBmpEx", [](const Trial& t, auto& picture, auto&, auto& frame, bool fast) {
        fast ? WriteBmpEx(picture, frame, t.at, t.alpha, t.axis, t.flag)
             : reference::WriteBmpEx(picture, frame, t.at, t.alpha, t.axis, t.flag);
    });
}

TEST(KernelExact, BlendEx) {
    compare("BlendEx", [](const Trial& t, auto& picture, auto& mask, auto& frame, bool fast) {
        fast ? BlendEx(picture, frame, mask, t.at, t.alpha, t.axis, t.flag)
             : reference::BlendEx(picture, frame, mask, t.at, t.alpha, t.axis, t.flag);
    });
}

TEST(KernelExact, BlendShadowEx) {
    compare("BlendShadowEx", [](const Trial& t, auto&, auto& mask, auto& frame, bool fast) {
        // Odd alphas use a colour with the high byte 0xFF, which stands for a system colour and
        // must be resolved first; even ones use a plain colour.
        const std::int32_t colour = t.alpha & 1 ? static_cast<std::int32_t>(0xFF000010) : 0x123456;
        fast ? BlendShadowEx(t.shadowX, t.shadowY, colour, t.alpha, mask, frame, t.at, t.axis,
                             t.flag)
             : reference::BlendShadowEx(t.shadowX, t.shadowY, colour, t.alpha, mask, frame, t.at,
                                        t.axis, t.flag);
    });
}

TEST(KernelExact, PositionsFarOutsideTheFrameDrawNothing) {
    // Placements whose every pixel lands far outside the frame, the shadow
    // offsets taking the shadows further out (or, added to a position in
    // the frame, past the range of an int).
    const Point far[] = {
        {INT32_MIN, 0}, {INT32_MAX, INT32_MAX}, {0, INT32_MIN}, {INT32_MIN, INT32_MIN}};
    struct Offset {
        int x, y;
    };
    // A 32-bit sum would go wrong here: INT32_MIN + INT32_MIN wraps to 0 and would bring the
    // shadow straight into the frame.
    const Offset offsets[] = {{0, 0}, {INT32_MIN, 0}, {INT32_MAX, INT32_MAX}, {-5, INT32_MIN}};
    std::mt19937 random(7);
    for (bool fast : {true, false}) {
        Canvas picture(6, 4, PixelFormat::Bgr24), mask(6, 4, PixelFormat::Gray8);
        randomFill(picture, random);
        // With the mask at 255 and alpha at 100, a pixel that did land inside would be drawn at
        // full strength and so be noticed.
        mask.fill(255);
        Canvas frame(8, 5, PixelFormat::Bgr24);
        randomFill(frame, random);
        const auto before = frame.allBytes();
        auto draw = [&](Point at, Offset shadow) {
            const auto& p = picture.view;
            const auto& m = mask.view;
            const auto& f = frame.view;
            if (fast) {
                WriteBmp(p, f, at, 100);
                Blend(p, f, m, at, 100);
                WriteBaseBMP(p, f, at, 'A', 100);
                WriteBmpEx(p, f, at, 100, 0, 'A');
                BlendEx(p, f, m, at, 100, 1, 'A');
                BlendShadow(shadow.x, shadow.y, 0, 100, m, f, at);
                BlendShadowEx(shadow.x, shadow.y, 0, 100, m, f, at, 0, 'A');
            } else {
                reference::WriteBmp(p, f, at, 100);
                reference::Blend(p, f, m, at, 100);
                reference::WriteBaseBMP(p, f, at, 'A', 100);
                reference::WriteBmpEx(p, f, at, 100, 0, 'A');
                reference::BlendEx(p, f, m, at, 100, 1, 'A');
                reference::BlendShadow(shadow.x, shadow.y, 0, 100, m, f, at);
                reference::BlendShadowEx(shadow.x, shadow.y, 0, 100, m, f, at, 0, 'A');
            }
        };
        for (Point at : far)
            for (Offset shadow : offsets) {
                // Only offsets that keep the shadow out as well.
                const std::int64_t x = std::int64_t{at.x} + shadow.x,
                                   y = std::int64_t{at.y} + shadow.y;
                // The sums are taken in 64 bits to stay exact. One pair is left out: INT32_MIN +
                // INT32_MAX in both directions is (-1, -1), from where a 6 x 4 shadow does reach
                // the frame.
                if (x > -100 && x < 100 && y > -100 && y < 100) continue;
                draw(at, shadow);
                ASSERT_EQ(frame.allBytes(), before)
                    << (fast ? "fast" : "reference") << " at " << at.x << "," << at.y
                    << " shadow offset " << shadow.x << "," << shadow.y;
            }
        // A picture in the frame whose shadow offset passes an int's range.
        for (Offset shadow : {Offset{INT32_MAX, 0}, Offset{0, INT32_MAX}, Offset{INT32_MIN, 0}}) {
            const auto& m = mask.view;
            const auto& f = frame.view;
            // 1 + INT32_MAX is one past the range of an int, so the position has to be added in a
            // wider type. The two kernels without a shadow offset have nothing to check here.
            fast ? BlendShadow(shadow.x, shadow.y, 0, 100, m, f, {1, 1})
                 : reference::BlendShadow(shadow.x, shadow.y, 0, 100, m, f, {1, 1});
            fast ? BlendShadowEx(shadow.x, shadow.y, 0, 100, m, f, {1, 1}, 0, 'A')
                 : reference::BlendShadowEx(shadow.x, shadow.y, 0, 100, m, f, {1, 1}, 0, 'A');
            ASSERT_EQ(frame.allBytes(), before)
                << (fast ? "fast" : "reference") << " offset " << shadow.x << "," << shadow.y;
        }
    }
}
