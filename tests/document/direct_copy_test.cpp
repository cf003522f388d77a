// The picture store's kept ranges copied with direct I/O give exactly the
// bytes of the ranges, back to back, wherever the removed block lies and
// however the ranges meet the chunks and the device's alignment.

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <random>

#include "document/document_fixture.h"
#include "editor/document/direct_copy.h"
#include "editor/document/file_ops.h"

namespace document::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

class DirectCopyTest : public DocumentFolder {
protected:
    // A store of `length` random bytes, and an output file holding `stale`
    // bytes of something else.
    void make(std::int64_t length, std::int64_t stale = 0) {
        std::mt19937 random(static_cast<unsigned>(length));
        store_.resize(static_cast<std::size_t>(length));
        for (std::size_t i = 0; i < store_.size(); i += 4) {
            const std::uint32_t word = random();
            std::memcpy(store_.data() + i, &word, std::min<std::size_t>(4, store_.size() - i));
        }
        writeBytes(folder() / "store", std::string(store_.begin(), store_.end()));
        writeBytes(folder() / "out", std::string(static_cast<std::size_t>(stale), '\x5A'));
    }
    Bytes kept(std::span<const SourceRange> ranges) const {
        Bytes out;
        for (const SourceRange& r : ranges)
            out.insert(out.end(), store_.begin() + r.offset, store_.begin() + r.offset + r.size);
        return out;
    }
    DirectCopy copy(std::span<const SourceRange> ranges, platform::Status& error) {
        const int in = ::open((folder() / "store").c_str(), O_RDONLY | O_CLOEXEC);
        const int out = ::open((folder() / "out").c_str(), O_RDWR | O_CLOEXEC);
        const DirectCopy result = copyRangesDirect(in, out, ranges, error);
        ::close(in);
        ::close(out);
        return result;
    }

    Bytes store_;
};

TEST_F(DirectCopyTest, CopiesTheKeptRangesExactly) {
    constexpr std::int64_t MiB = 1 << 20;
    struct Case {
        const char* what;
        std::int64_t length, offset, size, stale;
    } cases[] = {
        {"a block in the middle, its shifted range over two chunks", 9 * MiB + 333, 3 * MiB + 17,
         1234, 0},
        {"a block of whole sectors: nothing to shift", 9 * MiB, 3 * 4096, 2 * 4096, 0},
        {"the first block", 5 * MiB + 1, 0, 777, 0},
        {"the last block", 5 * MiB + 1, 5 * MiB - 1000, 1001, 0},
        {"both ranges inside one chunk", 100 * 1000, 100, 5000, 0},
        {"a tiny store", 100, 20, 10, 0},
        {"everything", 4096 + 5, 0, 4096 + 5, 0},
        {"over a longer file", 2 * MiB + 3, 7, 9, 3 * MiB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make(c.length, c.stale);
        const SourceRange ranges[] = {{0, c.offset},
                                      {c.offset + c.size, c.length - c.offset - c.size}};
        platform::Status error = platform::Status::success();
        const DirectCopy result = copy(ranges, error);
        if (result == DirectCopy::Unavailable) GTEST_SKIP() << "no direct I/O here";
        ASSERT_EQ(result, DirectCopy::Done) << error.message();
        EXPECT_TRUE(readBytes(folder() / "out") == kept(ranges));
    }
}

TEST_F(DirectCopyTest, AStoreThatEndsEarlyFails) {
    make(10000);
    const SourceRange ranges[] = {{0, 5000}, {6000, 8000}};  // 4000 bytes past the end
    platform::Status error = platform::Status::success();
    const DirectCopy result = copy(ranges, error);
    if (result == DirectCopy::Unavailable) GTEST_SKIP() << "no direct I/O here";
    EXPECT_EQ(result, DirectCopy::Failed);
    EXPECT_FALSE(error.ok());
    // The file operations fall back to the page cache, which fails the same way.
    const int in = ::open((folder() / "store").c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open((folder() / "out").c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_FALSE(realFileOps().copyRanges(in, out, ranges));
    ::close(in);
    ::close(out);
}

TEST_F(DirectCopyTest, TheFileOperationsGiveTheSameBytesEitherWay) {
    // Large enough for direct I/O where the file system prefers it, and
    // small enough for the page cache.
    for (std::int64_t length : {std::int64_t{12} << 20, std::int64_t{300000}}) {
        make(length, length + 100);
        const SourceRange ranges[] = {{0, length / 3},
                                      {length / 3 + 999, length - length / 3 - 999}};
        const int in = ::open((folder() / "store").c_str(), O_RDONLY | O_CLOEXEC);
        const int out = ::open((folder() / "out").c_str(), O_RDWR | O_CLOEXEC);
        EXPECT_TRUE(realFileOps().copyRanges(in, out, ranges));
        ::close(in);
        ::close(out);
        EXPECT_TRUE(readBytes(folder() / "out") == kept(ranges)) << length;
    }
}

}  // namespace
}  // namespace document::testing
