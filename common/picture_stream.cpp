/*
 * Reads picture streams from memory or a file, and writes them front to back. The reader works on
 * a StreamBytes: it follows the record chain from offset 0, checks each record's blocks against
 * the stream size, and loads pixels on request through readBlock. The sources repeat the bounds
 * test on their own, so a wrong offset yields false rather than a read outside the stream. The
 * writer sends records and blocks through one write() that appends to a vector or a file and
 * advances offset_.
 */
#include "common/picture_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <unordered_set>

namespace common {

using platform::Status;
using platform::gdi::Bitmap;
using platform::gdi::ConstImageView;
using platform::gdi::RowOrder;

namespace {

Status refused(const std::string& why) { return Status::failure("bad picture stream: " + why); }

std::string at(std::int64_t offset) { return " at offset " + std::to_string(offset); }

bool sideInRange(std::int32_t side) { return side >= 0 && side <= kMaxPictureSide; }

}  // namespace

// ---- sources ----------------------------------------------------------------

bool MemoryStreamBytes::read(std::int64_t offset, void* out, std::size_t count) const {
    // The offset is compared first so that the subtraction cannot wrap. In a 100-byte stream,
    // offset 90 allows up to 10 bytes, and offset 100 allows a count of 0.
    if (offset < 0 || offset > sizeBytes() || count > bytes_.size() - offset) return false;
    // An empty span may have a null data pointer, which memcpy must not get even for zero bytes.
    if (count > 0) std::memcpy(out, bytes_.data() + offset, count);
    return true;
}

FileStreamBytes::~FileStreamBytes() { close(); }

void FileStreamBytes::close() {
    // A window's descriptor belongs to someone else, so it is just forgotten here.
    if (ownsFd_ && fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ownsFd_ = false;
    base_ = size_ = 0;
}

Status FileStreamBytes::open(const std::filesystem::path& path) {
    // Dropping the old source first means a failed open leaves size 0 and a read() that returns
    // false.
    close();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Status::failure("cannot open " + path.string() + ": " + std::strerror(errno));
    struct stat info {};
    // A directory can be opened read-only too, and a pipe has no fixed size, so both are refused
    // here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Status::failure("not a readable file: " + path.string());
    }
    fd_ = fd;
    ownsFd_ = true;
    size_ = info.st_size;
    return Status::success();
}

Status FileStreamBytes::openWindow(int fd, std::int64_t baseOffset, std::int64_t sizeBytes) {
    close();
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) return Status::failure("picture store is not open");
    // A base equal to the file size is accepted and gives an empty window.
    if (baseOffset < 0 || sizeBytes < 0 || baseOffset > info.st_size)
        return refused("window" + at(baseOffset) + " lies outside the picture store");
    fd_ = fd;
    base_ = baseOffset;
    // With a 1000-byte store, base 900 and size 300 give a window of 100 bytes. close() has
    // already left ownsFd_ false, as a borrowed descriptor needs.
    size_ = std::min<std::int64_t>(sizeBytes, info.st_size - baseOffset);
    return Status::success();
}

bool FileStreamBytes::read(std::int64_t offset, void* out, std::size_t count) const {
    // Comparing with size_ - offset avoids the overflow that offset + count could have. Offsets
    // are relative to the window; base_ is added just at the read.
    if (fd_ < 0 || offset < 0 || offset > size_ ||
        static_cast<std::int64_t>(count) > size_ - offset)
        return false;
    auto* bytes = static_cast<std::uint8_t*>(out);
    while (count > 0) {
        // pread leaves the descriptor's file position alone, which matters when the descriptor is
        // shared, and may return fewer bytes than asked, hence the loop.
        ssize_t n = ::pread(fd_, bytes, count, base_ + offset);
        if (n < 0 && errno == EINTR) continue;
        // 0 means the file has become shorter than size_. `out` may then be partly filled.
        if (n <= 0) return false;
        bytes += n;
        offset += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

// ---- reader -----------------------------------------------------------------

Status PictureStreamReader::readRecordAt(std::int64_t offset, PicFrameRecord& record) const {
    // In a 200-byte stream the last accepted offset is 112. A stream shorter than 88 bytes makes
    // the right side negative, so even offset 0 is refused.
    if (offset < 0 || offset > bytes_.sizeBytes() - kFrameRecordSize)
        return refused("frame record" + at(offset) + " lies outside the stream");
    if (!bytes_.read(offset, &record, sizeof record))
        return Status::failure("cannot read the frame record" + at(offset));
    return Status::success();
}

Status PictureStreamReader::checkBlock(const PixelBlock& block) const {
    // This must come before the size is computed: it rules out negative sides and limits a 24-bit
    // block to 16384 * 16384 * 3 = 805306368 bytes, and a row to 49152, which readBlock narrows to
    // int.
    if (!sideInRange(block.width) || !sideInRange(block.height))
        return refused("picture of " + std::to_string(block.width) + " x " +
                       std::to_string(block.height) + " pixels is too large");
    const std::int64_t size = block.sizeBytes();
    // A block with a zero side passes whatever its offset is; readBlock skips the read for it in
    // the same way.
    if (size == 0) return Status::success();  // nothing is read
    // Subtracting keeps the test free of overflow: a block larger than the stream gives a negative
    // limit, which no offset from 0 up can meet.
    if (block.offset < 0 || block.offset > bytes_.sizeBytes() - size)
        return refused("pixel block" + at(block.offset) + " lies outside the stream");
    return Status::success();
}

Status PictureStreamReader::checkBlocks(const RecordBlocks& blocks) const {
    for (const auto* block : {&blocks.image, &blocks.mask, &blocks.shadowMask, &blocks.secondImage,
                              &blocks.bandImage}) {
        if (!*block) continue;
        if (Status status = checkBlock(**block); !status) return status;
    }
    return Status::success();
}

Status PictureStreamReader::checkRecord(const PicFrameRecord& record) const {
    return checkBlocks(blocksOf(record));
}

Status PictureStreamReader::readRecords(std::vector<PicFrameRecord>& records) const {
    // Records never overlap in a real stream, so no stream holds more than this.
    return walk(records, bytes_.sizeBytes() / kFrameRecordSize, true);
}

Status PictureStreamReader::readRecords(std::vector<PicFrameRecord>& records,
                                        std::size_t count) const {
    // The limit alone ends a looping chain, so no visited set is needed. For count 3, a loop 0,
    // 88, 0 in a 176-byte stream has a limit of 2 and is refused before a third read. A count of 0
    // is refused at once, as a chain has at least one record.
    const std::int64_t most = std::min<std::int64_t>(static_cast<std::int64_t>(count),
                                                     bytes_.sizeBytes() / kFrameRecordSize);
    Status status = walk(records, most, false);
    if (status && records.size() != count) {
        records.clear();
        return refused("the chain holds " + std::to_string(records.size()) + " records, not " +
                       std::to_string(count));
    }
    return status;
}

Status PictureStreamReader::walk(std::vector<PicFrameRecord>& records, std::int64_t most,
                                 bool findLoops) const {
    records.clear();
    std::unordered_set<std::int64_t> visited;
    std::int64_t offset = 0;
    for (;;) {
        // Tested before the read, so a chain of exactly `most` records that ends with -1 still
        // succeeds. As on the other failures, the list is emptied rather than left half filled.
        if (static_cast<std::int64_t>(records.size()) >= most) {
            records.clear();
            return refused("the chain of frame records does not end inside the stream");
        }
        PicFrameRecord record;
        Status status = readRecordAt(offset, record);
        // A record joins the list after its blocks pass, so a successful walk returns no record
        // that draws outside the stream.
        if (status) status = checkRecord(record);
        if (!status) {
            records.clear();
            return status;
        }
        records.push_back(record);
        if (record.next == kLastRecord) return Status::success();
        // The current offset goes in before moving on, so a record that points at itself is caught
        // too. For 0, 88, 0 the set holds 0 and 88 when 0 comes up again.
        if (findLoops) visited.insert(offset);
        offset = record.next;
        if (findLoops && visited.count(offset)) {
            records.clear();
            return refused("the chain of frame records loops back" + at(offset));
        }
    }
}

Status PictureStreamReader::readLogo(LogoPicture& logo) const {
    PicFrameRecord record;
    if (Status status = readRecordAt(0, record); !status) return status;
    const RecordBlocks blocks = logoBlocksOf(record);
    if (Status status = checkBlocks(blocks); !status) return status;
    // Both pictures are loaded into locals and moved over at the end; a failure leaves the
    // caller's logo as it was.
    Bitmap image, mask;
    if (Status status = readBlock(*blocks.image, image); !status) return status;
    if (Status status = readBlock(*blocks.mask, mask); !status) return status;
    logo.record = record;
    logo.image = std::move(image);
    logo.mask = std::move(mask);
    return Status::success();
}

Status PictureStreamReader::readBlock(const PixelBlock& block, Bitmap& out) const {
    if (Status status = checkBlock(block); !status) return status;
    const auto rowBytes = static_cast<int>(block.rowBytes());
    // The stride is given explicitly as the stored row size, 15 bytes for 5 pixels of 24 bits, so
    // that a single read can fill the whole bitmap.
    out.reset(block.width, block.height, block.format, RowOrder::TopDown, rowBytes);
    // Unpadded rows: the stored bytes are the block itself.
    if (out.sizeBytes() > 0 &&
        !bytes_.read(block.offset, out.bits(), static_cast<std::size_t>(block.sizeBytes())))
        return Status::failure("cannot read the pixel block" + at(block.offset));
    return Status::success();
}

// ---- writer -----------------------------------------------------------------

PictureStreamWriter::~PictureStreamWriter() {
    // An error from this close is lost; close() is the call that reports it.
    if (fd_ >= 0) ::close(fd_);
}

Status PictureStreamWriter::create(const std::filesystem::path& path) {
    if (fd_ >= 0) ::close(fd_);
    // From here on the writer targets the file, even if it was constructed on a vector.
    memory_ = nullptr;
    offset_ = 0;
    path_ = path;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0)
        return Status::failure("cannot create " + path.string() + ": " + std::strerror(errno));
    return Status::success();
}

Status PictureStreamWriter::write(const void* bytes, std::size_t count) {
    if (memory_) {
        const auto* first = static_cast<const std::uint8_t*>(bytes);
        memory_->insert(memory_->end(), first, first + count);
        offset_ += static_cast<std::int64_t>(count);
        return Status::success();
    }
    if (fd_ < 0) return Status::failure("picture stream is not open");
    const auto* data = static_cast<const std::uint8_t*>(bytes);
    std::size_t left = count;
    while (left > 0) {
        ssize_t n = ::write(fd_, data, left);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 sets no errno, so it is reported as a full disk.
        if (n <= 0)
            return Status::failure("cannot write " + path_.string() + ": " +
                                   std::strerror(n < 0 ? errno : ENOSPC));
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // Advanced once all bytes are out, since callers take their block offsets from it.
    offset_ += static_cast<std::int64_t>(count);
    return Status::success();
}

Status PictureStreamWriter::writeRecord(const PicFrameRecord& record) {
    return write(&record, sizeof record);
}

Status PictureStreamWriter::writeBlock(const ConstImageView& picture) {
    if (picture.empty()) return Status::success();
    const std::size_t rowBytes =
        static_cast<std::size_t>(picture.width) * platform::gdi::bytesPerPixel(picture.format);
    // Going row by row drops any padding of the view, matching the unpadded blocks that readBlock
    // expects.
    for (int y = 0; y < picture.height; ++y)
        if (Status status = write(picture.row(y), rowBytes); !status) return status;
    return Status::success();
}

Status PictureStreamWriter::close() {
    if (memory_ || fd_ < 0) return Status::success();
    const int fd = fd_;
    // Cleared before closing, so that neither the destructor nor a second close() closes the
    // number again, which may by then belong to another file.
    fd_ = -1;
    if (::close(fd) != 0)
        return Status::failure("cannot write " + path_.string() + ": " + std::strerror(errno));
    return Status::success();
}

}  // namespace common
