#pragma once

// Reading and writing picture streams.  A stream is a chain of
// PicFrameRecord linked through `next` from the record at offset 0, and the
// pixel blocks the records point at; records and blocks may interleave and
// many records may share one block.
//
// Streams come from plug-ins and document files, so the reader trusts
// nothing: before it allocates or reads it checks that every picture side is
// 0..16384, that every record and every block a record draws lies inside the
// stream, and that the chain ends with -1 without looping.  A bad stream is
// refused with an error; nothing is read past its end.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "common/picture_record.h"
#include "platform/gdi/bitmap.h"
#include "platform/status.h"

namespace common {

// Where the bytes of one stream come from.
class StreamBytes {
public:
    virtual ~StreamBytes() = default;
    virtual std::int64_t sizeBytes() const = 0;
    // Reads `count` bytes at `offset`; false when they cannot all be read.
    virtual bool read(std::int64_t offset, void* out, std::size_t count) const = 0;
};

// A stream held in memory; the bytes stay the caller's.
class MemoryStreamBytes final : public StreamBytes {
public:
    explicit MemoryStreamBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::int64_t sizeBytes() const override { return static_cast<std::int64_t>(bytes_.size()); }
    bool read(std::int64_t offset, void* out, std::size_t count) const override;

private:
    std::span<const std::uint8_t> bytes_;
};

// A stream in a file: a whole stream file, or the window of a picture store
// where one title's stream lies.
class FileStreamBytes final : public StreamBytes {
public:
    FileStreamBytes() = default;
    ~FileStreamBytes() override;
    FileStreamBytes(const FileStreamBytes&) = delete;
    FileStreamBytes& operator=(const FileStreamBytes&) = delete;

    // Opens a whole file for reading; this object owns the descriptor.
    platform::Status open(const std::filesystem::path& path);
    // Uses `sizeBytes` bytes from `baseOffset` of a descriptor someone else
    // owns and keeps open; the window is cut to the end of the file.
    platform::Status openWindow(int fd, std::int64_t baseOffset, std::int64_t sizeBytes);

    std::int64_t sizeBytes() const override { return size_; }
    bool read(std::int64_t offset, void* out, std::size_t count) const override;

private:
    void close();
    int fd_ = -1;
    bool ownsFd_ = false;
    std::int64_t base_ = 0;
    std::int64_t size_ = 0;
};

// The first record of a stream and its two pictures, as a logo is drawn.
struct LogoPicture {
    PicFrameRecord record{};
    platform::gdi::Bitmap image;  // 24-bit, width x height
    platform::gdi::Bitmap mask;   // 8-bit, same size
};

class PictureStreamReader {
public:
    explicit PictureStreamReader(const StreamBytes& bytes) : bytes_(bytes) {}

    // The records of the title in chain order, each checked with checkRecord.
    platform::Status readRecords(std::vector<PicFrameRecord>& records) const;
    // The same for a chain that must hold exactly `count` records: a longer
    // one (a loop is one) or a shorter one is refused, and no record needs
    // remembering on the way.
    platform::Status readRecords(std::vector<PicFrameRecord>& records, std::size_t count) const;

    // The first record only and its image and mask, whatever its type.
    platform::Status readLogo(LogoPicture& logo) const;

    // Every block the record draws (blocksOf) has sides 0..16384 and lies
    // inside the stream.
    platform::Status checkRecord(const PicFrameRecord& record) const;

    // Reads a block into `out`, which gets the block's size and format
    // (top-down rows).  The block is checked first.
    platform::Status readBlock(const PixelBlock& block, platform::gdi::Bitmap& out) const;

private:
    platform::Status readRecordAt(std::int64_t offset, PicFrameRecord& record) const;
    // Follows the chain from offset 0 for at most `most` records; loops are
    // caught by remembering the offsets visited when `findLoops` is set.
    platform::Status walk(std::vector<PicFrameRecord>& records, std::int64_t most,
                          bool findLoops) const;
    platform::Status checkBlocks(const RecordBlocks& blocks) const;
    platform::Status checkBlock(const PixelBlock& block) const;

    const StreamBytes& bytes_;
};

// Writes a stream front to back: records and blocks in the order the caller
// lays them out, so it can compute every offset from offset().
class PictureStreamWriter {
public:
    PictureStreamWriter() = default;
    // Writes into `memory` (appending) instead of a file.
    explicit PictureStreamWriter(std::vector<std::uint8_t>& memory) : memory_(&memory) {}
    ~PictureStreamWriter();
    PictureStreamWriter(const PictureStreamWriter&) = delete;
    PictureStreamWriter& operator=(const PictureStreamWriter&) = delete;

    // Creates the file, replacing an older one of that name; fails when it
    // cannot be made.
    platform::Status create(const std::filesystem::path& path);

    // Bytes written so far: the offset of whatever is written next.
    std::int64_t offset() const { return offset_; }

    platform::Status writeRecord(const PicFrameRecord& record);
    // A picture's rows top first without padding (24-bit or 8-bit).
    platform::Status writeBlock(const platform::gdi::ConstImageView& picture);

    // Flushes and closes the file; the stream is complete only when this
    // succeeds.
    platform::Status close();

private:
    platform::Status write(const void* bytes, std::size_t count);

    std::vector<std::uint8_t>* memory_ = nullptr;
    int fd_ = -1;
    std::filesystem::path path_;
    std::int64_t offset_ = 0;
};

}  // namespace common
