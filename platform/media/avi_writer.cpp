/*
 * Builds an AVI file front to back with positioned writes: headers with placeholders, then chunks,
 * then the sizes and counts known only at the end. open() comes first; both write methods go
 * through writeChunk(), which moves on to a new segment when the limit would be passed, and
 * finish() fills in the headers. Appends go to end_, while riffOffset_ and moviOffset_ are the
 * bases of the current segment's sizes and index offsets. An I/O error sets failed_, after which
 * writing and finishing are refused until the next open().
 */
#include "platform/media/avi_writer.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace platform::media {
namespace {

// Little-endian bytes for the headers.
class Bytes {
public:
    // Reads exactly four characters and needs no terminator, as Stream::chunkId and indexId have
    // none.
    void fourcc(const char* code) {
        for (int i = 0; i < 4; ++i) data_.push_back(static_cast<std::uint8_t>(code[i]));
    }
    void u8(std::uint8_t v) { data_.push_back(v); }
    void u16(std::uint16_t v) {
        for (int i = 0; i < 2; ++i) data_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Shifting puts the low byte first whatever the host's byte order: 0x100 becomes 00 01 00 00.
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) data_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) data_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void zeros(std::size_t n) { data_.resize(data_.size() + n, 0); }
    std::size_t size() const { return data_.size(); }
    const std::uint8_t* data() const { return data_.data(); }

private:
    std::vector<std::uint8_t> data_;
};

void store32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

constexpr std::uint32_t kIndexOfIndexes = 0;
constexpr std::uint32_t kIndexOfChunks = 1;
constexpr std::uint32_t kHasOpenDmlFlags = 0x100;  // AVIF_ISINTERLEAVED
// 8 bytes of chunk header and 24 of fields. A chunk's size field leaves out its own header, hence
// the "- 8" where sizes are computed.
constexpr std::size_t kIndexHeaderBytes =
    32;  // of a standard or super index, with its chunk header
constexpr std::size_t kDmlhBytes = 248;

// Offsets inside the headers, fixed by the layout written in open().
constexpr std::uint64_t kAvihData = 32;
constexpr std::uint64_t kStrhLength = 32;           // dwLength inside strh's data
constexpr std::uint64_t kStrhSuggestedBuffer = 36;  // dwSuggestedBufferSize

// An empty super index of `entries` entries for the stream's chunks `chunkId`.
void superIndex(Bytes& h, std::uint32_t bytes, const char* chunkId, std::uint32_t entries) {
    h.fourcc("indx");
    h.u32(bytes);
    h.u16(4);  // longs per entry
    h.u8(0);   // sub-type
    h.u8(kIndexOfIndexes);
    h.u32(0);  // entries in use, patched
    h.fourcc(chunkId);
    h.zeros(12);
    // The table stands before the frames and cannot grow later, so its full room is reserved here
    // and finish() overwrites the part in use.
    h.zeros(16 * static_cast<std::size_t>(entries));
}

// Header lengths have 32 bits; a larger total is held at the maximum instead of wrapping round to
// a small number.
std::uint32_t lengthOf(std::int64_t total) {
    return total > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<std::uint32_t>(total);
}

}  // namespace

AviWriter::~AviWriter() { close(); }

// Marks the writer as unusable, since a failed write may have left half a chunk at the end. Must
// be called before anything else changes errno, whose text goes into the message.
Status AviWriter::fail(const char* what) {
    failed_ = true;
    return Status::failure(std::string(what) + " " + path_.string() +
                           (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()));
}

Status AviWriter::append(const void* data, std::size_t bytes) {
    const iovec part{const_cast<void*>(data), bytes};
    return appendParts(&part, 1);
}

// Writes over bytes already in the file and leaves end_ alone, so appending goes on where it was.
// Short writes are continued; a write of zero bytes counts as an error, as the loop would
// otherwise not end.
Status AviWriter::patch(std::uint64_t offset, const void* data, std::size_t bytes) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (bytes > 0) {
        ssize_t written = ::pwrite(fd_, p, bytes, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return fail("cannot write");
        p += written;
        bytes -= static_cast<std::size_t>(written);
        offset += static_cast<std::uint64_t>(written);
    }
    return Status::success();
}

Status AviWriter::patch32(std::uint64_t offset, std::uint32_t value) {
    std::uint8_t bytes[4];
    store32(bytes, value);
    return patch(offset, bytes, sizeof bytes);
}

Status AviWriter::open(const std::filesystem::path& path, const AviVideoFormat& video,
                       std::optional<AviAudioFormat> audio, AviWriterOptions options) {
    // The parameters are checked before the file is opened, so a refused format or option leaves
    // an existing target untouched. An earlier file still open is closed as it stands.
    close();
    path_ = path;
    failed_ = false;
    errno = 0;
    // The limit of 32768 also keeps the frame size within 32 bits: 98304 bytes per row times 32768
    // rows is 3221225472.
    if (video.width <= 0 || video.height <= 0 || video.width > 32768 || video.height > 32768 ||
        video.rate == 0 || video.scale == 0)
        return Status::failure("unsupported video format for " + path.string());
    if (audio && (audio->sampleRate <= 0 || audio->channels <= 0 || audio->channels > 8))
        return Status::failure("unsupported audio format for " + path.string());
    // The upper bound on segmentBytes keeps segment sizes and the index offsets counted from
    // 'movi' within their 32-bit fields.
    if (options.superIndexEntries == 0 || options.superIndexEntries > 4096 ||
        options.segmentBytes < 4096 || options.segmentBytes > 0xF0000000ull)
        return Status::failure("unsupported writer options");
    videoFormat_ = video;
    audioFormat_ = audio;
    options_ = options;
    frameBytes_ = static_cast<std::uint32_t>(gdi::dibLineSize(24, video.width)) *
                  static_cast<std::uint32_t>(video.height);
    video_ = Stream("00db", "ix00");
    audio_ = Stream("01wb", "ix01");
    end_ = 0;
    firstRiffFrames_ = 0;
    firstSegment_ = true;

    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) return fail("cannot create");

    // A LIST states its size ahead of its content, so the sizes are summed up first and must agree
    // with what is written below: 4 for a list type, 8 for each chunk header. With 256 entries
    // superBytes is 24 + 16 * 256 = 4120.
    const std::uint32_t superBytes =
        static_cast<std::uint32_t>(kIndexHeaderBytes - 8 + 16 * options.superIndexEntries);
    const std::uint32_t videoStrlBytes = 4 + (8 + 56) + (8 + 40) + (8 + superBytes);
    const std::uint32_t audioStrlBytes = 4 + (8 + 56) + (8 + 16) + (8 + superBytes);
    const std::uint32_t odmlBytes = 4 + 8 + kDmlhBytes;
    const std::uint32_t hdrlBytes =
        4 + (8 + 56) + (8 + videoStrlBytes) + (audio ? 8 + audioStrlBytes : 0) + (8 + odmlBytes);
    const double fps = static_cast<double>(video.rate) / video.scale;

    Bytes h;
    h.fourcc("RIFF");
    h.u32(0);  // patched when the segment ends
    h.fourcc("AVI ");
    h.fourcc("LIST");
    h.u32(hdrlBytes);
    h.fourcc("hdrl");
    h.fourcc("avih");
    h.u32(56);
    // Rounded to the nearest: 30000 / 1001 frames per second gives 33367.
    h.u32(static_cast<std::uint32_t>(1e6 / fps + 0.5));  // microseconds per frame
    h.u32(static_cast<std::uint32_t>(frameBytes_ * fps) +
          (audio ? static_cast<std::uint32_t>(audio->sampleRate * audio->channels * 2) : 0));
    h.u32(0);
    h.u32(kHasOpenDmlFlags);
    h.u32(0);  // frames in the first RIFF, patched
    h.u32(0);
    h.u32(audio ? 2 : 1);
    h.u32(frameBytes_ + 8);
    h.u32(static_cast<std::uint32_t>(video.width));
    h.u32(static_cast<std::uint32_t>(video.height));
    h.zeros(16);

    // The video stream.
    h.fourcc("LIST");
    h.u32(videoStrlBytes);
    h.fourcc("strl");
    // Skips the chunk's id and size to point at its data. The headers start the file, so a
    // position in h is also a file offset; here it is 100 + 8 = 108, which puts the stream length
    // at 140.
    video_.strhOffset = h.size() + 8;
    h.fourcc("strh");
    h.u32(56);
    h.fourcc("vids");
    h.fourcc("DIB ");
    h.u32(0);  // flags
    h.u16(0);  // priority
    h.u16(0);  // language
    h.u32(0);  // initial frames
    h.u32(video.scale);
    h.u32(video.rate);
    h.u32(0);  // start
    h.u32(0);  // length in frames, patched
    h.u32(frameBytes_);
    h.u32(0xFFFFFFFFu);  // quality: default
    h.u32(0);            // sample size: one frame per chunk
    h.u16(0);
    h.u16(0);
    h.u16(static_cast<std::uint16_t>(video.width));
    h.u16(static_cast<std::uint16_t>(video.height));
    h.fourcc("strf");
    h.u32(40);
    h.u32(40);
    h.u32(static_cast<std::uint32_t>(video.width));
    h.u32(static_cast<std::uint32_t>(video.height));  // positive: rows bottom-up
    h.u16(1);
    h.u16(24);
    h.u32(0);  // BI_RGB
    h.u32(frameBytes_);
    h.zeros(16);
    video_.indxOffset = h.size();
    superIndex(h, superBytes, video_.chunkId, options.superIndexEntries);

    if (audio) {
        const std::uint32_t blockAlign = static_cast<std::uint32_t>(audio->channels) * 2;
        const std::uint32_t bytesPerSecond =
            static_cast<std::uint32_t>(audio->sampleRate) * blockAlign;
        h.fourcc("LIST");
        h.u32(audioStrlBytes);
        h.fourcc("strl");
        audio_.strhOffset = h.size() + 8;
        h.fourcc("strh");
        h.u32(56);
        h.fourcc("auds");
        h.u32(0);
        h.u32(0);
        h.u16(0);
        h.u16(0);
        h.u32(0);
        // Rate divided by scale gives the sample rate: for 44100 Hz stereo, 176400 / 4 = 44100.
        // The stream's length therefore counts sample frames, as writeAudio() does.
        h.u32(blockAlign);      // scale
        h.u32(bytesPerSecond);  // rate: sample frames per second
        h.u32(0);
        h.u32(0);  // length in sample frames, patched
        h.u32(bytesPerSecond);
        h.u32(0xFFFFFFFFu);
        h.u32(blockAlign);
        h.zeros(8);
        h.fourcc("strf");
        h.u32(16);
        h.u16(1);  // PCM
        h.u16(static_cast<std::uint16_t>(audio->channels));
        h.u32(static_cast<std::uint32_t>(audio->sampleRate));
        h.u32(bytesPerSecond);
        h.u16(static_cast<std::uint16_t>(blockAlign));
        h.u16(16);
        audio_.indxOffset = h.size();
        superIndex(h, superBytes, audio_.chunkId, options.superIndexEntries);
    }

    h.fourcc("LIST");
    h.u32(odmlBytes);
    h.fourcc("odml");
    h.fourcc("dmlh");
    h.u32(kDmlhBytes);
    dmlhOffset_ = h.size();
    h.zeros(kDmlhBytes);

    if (Status s = append(h.data(), h.size()); !s) return s;
    riffOffset_ = 0;
    return beginMovi();
}

// Opens the segment's LIST 'movi'; a segment after the first also gets its
// RIFF 'AVIX' header.
Status AviWriter::beginMovi() {
    Bytes h;
    h.fourcc("LIST");
    h.u32(0);  // patched when the segment ends
    h.fourcc("movi");
    // Taken before the append moves end_ on, so that it names the LIST itself, from which both the
    // list's size and the index offsets are reckoned.
    moviOffset_ = end_;
    return append(h.data(), h.size());
}

// Starts a later segment; the first one's RIFF header is part of what open() writes. endSegment()
// must have run before, as riffOffset_ and moviOffset_ are replaced here.
Status AviWriter::beginSegment() {
    Bytes h;
    h.fourcc("RIFF");
    h.u32(0);
    h.fourcc("AVIX");
    riffOffset_ = end_;
    if (Status s = append(h.data(), h.size()); !s) return s;
    return beginMovi();
}

// The standard index chunk of one stream for the current segment, and its
// entry in the stream's super index.
Status AviWriter::writeIndexChunk(Stream& stream) {
    // 100 chunks give 24 + 800 = 824 bytes; the super index entry counts the chunk header too and
    // says 832.
    const std::uint32_t bytes =
        static_cast<std::uint32_t>(kIndexHeaderBytes - 8 + 8 * stream.entries.size());
    Bytes h;
    h.fourcc(stream.indexId);
    h.u32(bytes);
    h.u16(2);  // longs per entry
    h.u8(0);
    h.u8(kIndexOfChunks);
    h.u32(static_cast<std::uint32_t>(stream.entries.size()));
    h.fourcc(stream.chunkId);
    h.u64(moviOffset_);
    h.u32(0);
    for (const IndexEntry& entry : stream.entries) {
        h.u32(entry.offset);
        h.u32(entry.size);
    }
    const std::uint64_t offset = end_;
    if (Status s = append(h.data(), h.size()); !s) return s;
    stream.superIndex.push_back({offset, bytes + 8, stream.segmentDuration});
    // Emptied only once the chunk is written; the next segment then counts its chunks and duration
    // from zero, while total runs on.
    stream.entries.clear();
    stream.segmentDuration = 0;
    return Status::success();
}

// The index chunks go first because they belong to the 'movi' list and the RIFF segment, whose
// sizes are patched after them. An audio stream gets an index chunk even if the segment holds none
// of its sound, so both super indexes stay equally long.
Status AviWriter::endSegment() {
    if (Status s = writeIndexChunk(video_); !s) return s;
    if (audioFormat_)
        if (Status s = writeIndexChunk(audio_); !s) return s;
    if (Status s = patch32(moviOffset_ + 4, static_cast<std::uint32_t>(end_ - moviOffset_ - 8)); !s)
        return s;
    // The main header counts the frames of the first RIFF segment, whereas 'dmlh' gets the total
    // of the whole file.
    if (firstSegment_) firstRiffFrames_ = static_cast<std::uint64_t>(video_.total);
    firstSegment_ = false;
    return patch32(riffOffset_ + 4, static_cast<std::uint32_t>(end_ - riffOffset_ - 8));
}

// The parts must add up to `bytes`, which goes into the chunk header ahead of them. `duration` is
// in the stream's own unit: 1 for a frame, sample frames for sound.
Status AviWriter::writeChunk(Stream& stream, const iovec* parts, int count, std::size_t bytes,
                             std::uint32_t duration) {
    if (fd_ < 0 || failed_) return Status::failure("the AVI file is not open for writing");
    const std::size_t padded = bytes + (bytes & 1);
    if (padded > options_.segmentBytes / 2)
        return Status::failure("chunk too large for the AVI file");

    // What the segment would hold with this chunk and its index entries.
    auto indexBytes = [&](const Stream& s, std::size_t extra) {
        return kIndexHeaderBytes + 8 * (s.entries.size() + extra);
    };
    // A segment without chunks is not ended, whatever the projection says, so none is left empty
    // by a change of segment.
    const bool any = !video_.entries.empty() || !audio_.entries.empty();
    const std::uint64_t projected =
        end_ - riffOffset_ + 8 + padded + indexBytes(video_, &stream == &video_ ? 1 : 0) +
        (audioFormat_ ? indexBytes(audio_, &stream == &audio_ ? 1 : 0) : 0);
    if (any && projected > options_.segmentBytes) {
        // The open segment will need an entry as well. With 256 entries and 255 segments ended,
        // the 256th is open and must be the last. Nothing has been written for this chunk and
        // failed_ is not set, so finish() can still complete the file. The video count stands for
        // both streams.
        if (video_.superIndex.size() + 1 >= options_.superIndexEntries)
            return Status::failure("the AVI file has reached its largest size");
        if (Status s = endSegment(); !s) return s;
        if (Status s = beginSegment(); !s) return s;
    }

    std::uint8_t header[8];
    std::memcpy(header, stream.chunkId, 4);
    store32(header + 4, static_cast<std::uint32_t>(bytes));
    static const std::uint8_t kPad = 0;
    const std::uint64_t dataOffset = end_ + 8;
    if (Status s = append(header, sizeof header); !s) return s;
    if (Status s = appendParts(parts, count); !s) return s;
    // RIFF chunks start at even offsets; the pad byte is not counted in the chunk's stated size.
    if (padded != bytes)
        if (Status s = append(&kPad, 1); !s) return s;
    // The offset points at the data, behind the chunk header: the first chunk of a segment gets 12
    // + 8 = 20.
    stream.entries.push_back(
        {static_cast<std::uint32_t>(dataOffset - moviOffset_), static_cast<std::uint32_t>(bytes)});
    stream.segmentDuration += duration;
    stream.total += duration;
    if (bytes > stream.largestChunk) stream.largestChunk = static_cast<std::uint32_t>(bytes);
    return Status::success();
}

// Writes the parts one after another at the end, a batch of them per call.
Status AviWriter::appendParts(const iovec* parts, int count) {
    // A copy, because a short write changes the entry it stopped in.
    std::vector<iovec> left(parts, parts + count);
    std::size_t first = 0;
    while (first < left.size()) {
        // The system takes at most IOV_MAX parts per call, and a tall frame with row padding has
        // two parts per row.
        const int batch = static_cast<int>(std::min<std::size_t>(left.size() - first, IOV_MAX));
        ssize_t written = ::pwritev(fd_, left.data() + first, batch, static_cast<off_t>(end_));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return fail("cannot write");
        end_ += static_cast<std::uint64_t>(written);
        auto done = static_cast<std::size_t>(written);
        // Steps over the parts written whole and trims the next: of parts of 8 and 10 bytes with
        // 12 written, the first is done and the second goes on at its byte 4 with 6 left.
        while (first < left.size() && done >= left[first].iov_len) {
            done -= left[first].iov_len;
            ++first;
        }
        if (first < left.size()) {
            left[first].iov_base = static_cast<std::uint8_t*>(left[first].iov_base) + done;
            left[first].iov_len -= done;
        }
    }
    return Status::success();
}

// The rows go out bottom-up straight from the frame, each followed by its
// padding to 4 bytes.
Status AviWriter::writeVideoFrame(const gdi::ConstImageView& frame) {
    if (frame.width != videoFormat_.width || frame.height != videoFormat_.height ||
        frame.format != gdi::PixelFormat::Bgr24 || frame.top == nullptr)
        return Status::failure("the frame does not match the AVI file's video format");
    static const std::uint8_t kZeros[4] = {};
    const std::size_t width = static_cast<std::size_t>(frame.width) * 3;
    const std::size_t pad = static_cast<std::size_t>(gdi::dibLineSize(24, frame.width)) - width;
    // Keeps its capacity from frame to frame. The entries point into the caller's frame, which
    // must stay unchanged until this call returns.
    rows_.clear();
    for (int y = frame.height - 1; y >= 0; --y) {
        rows_.push_back({const_cast<std::uint8_t*>(frame.row(y)), width});
        // A row 5 pixels wide has 15 bytes and gets 1 of padding; the same zeros serve every row.
        if (pad > 0) rows_.push_back({const_cast<std::uint8_t*>(kZeros), pad});
    }
    return writeChunk(video_, rows_.data(), static_cast<int>(rows_.size()), frameBytes_, 1);
}

Status AviWriter::writeAudio(const std::int16_t* samples, std::size_t sampleFrames) {
    if (!audioFormat_) return Status::failure("the AVI file has no audio stream");
    // No chunk is begun for an empty call; appendParts() would take its zero-byte write for an
    // error.
    if (sampleFrames == 0) return Status::success();
    const std::size_t bytes = sampleFrames * static_cast<std::size_t>(audioFormat_->channels) * 2;
    const iovec part{const_cast<std::int16_t*>(samples), bytes};
    return writeChunk(audio_, &part, 1, bytes, static_cast<std::uint32_t>(sampleFrames));
}

Status AviWriter::finish() {
    if (fd_ < 0 || failed_) return Status::failure("the AVI file is not open for writing");
    if (Status s = endSegment(); !s) return s;

    if (Status s = patch32(kAvihData + 16, lengthOf(static_cast<std::int64_t>(firstRiffFrames_)));
        !s)
        return s;
    if (Status s = patch32(dmlhOffset_, lengthOf(video_.total)); !s) return s;
    for (Stream* stream : {&video_, &audio_}) {
        if (stream == &audio_ && !audioFormat_) continue;
        if (Status s = patch32(stream->strhOffset + kStrhLength, lengthOf(stream->total)); !s)
            return s;
        // Without a chunk the value put there by open() stays.
        if (stream->largestChunk > 0)
            if (Status s = patch32(stream->strhOffset + kStrhSuggestedBuffer, stream->largestChunk);
                !s)
                return s;
        Bytes entries;
        for (const SuperEntry& entry : stream->superIndex) {
            entries.u64(entry.offset);
            entries.u32(entry.size);
            entries.u32(entry.duration);
        }
        // The count lies 12 bytes into 'indx', after id, size, entry length and the two type
        // bytes; the entries follow the 32-byte header.
        if (Status s = patch32(stream->indxOffset + 12,
                               static_cast<std::uint32_t>(stream->superIndex.size()));
            !s)
            return s;
        if (Status s =
                patch(stream->indxOffset + kIndexHeaderBytes, entries.data(), entries.size());
            !s)
            return s;
    }
    int fd = fd_;
    // Cleared before closing, so that the destructor does not close the descriptor a second time
    // if this fails.
    fd_ = -1;
    if (::close(fd) != 0) return fail("cannot write");
    return Status::success();
}

// May be called repeatedly; it patches nothing, so without finish() the placeholders remain in the
// headers.
void AviWriter::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace platform::media
