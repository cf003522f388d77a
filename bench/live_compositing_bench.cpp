// Live titles composed into 1080p frames, against decoding the same frames
// of the 1080p benchmark clip in the same run (one decoding thread, with
// the conversion to BGR24 the player does):
//  - a karaoke-shaped title of 1920 x 200 (type G: the wipe grows every
//    frame) with a 300 x 100 logo;
//  - a 1920 x 200 title with its shadow (type C) and the logo;
//  each reports ns per frame, the ratio to the decode time and the memory
//  allocations per frame.
// Loading a table of 49,999 frame records in 200 titles (InitTiTle),
// against one sequential read of the same index and picture store, and of
// the index and the records alone (one file holding just those bytes).
//
// The documents are written to a folder under /tmp and removed at the end.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_clip.h"
#include "common/picture_stream.h"
#include "editor/document/document_names.h"
#include "editor/document/title_document.h"
#include "editor/render/live_compositor.h"
#include "platform/media/bgr_converter.h"
#include "platform/media/media_file.h"
#include "platform/ui/scripted_dialogs.h"

// Every allocation of the process is counted, so a benchmark can tell how
// many happen while it composes.
namespace {
std::atomic<long> allocations{0};
}
// Replaces the global operator for the whole program; the default array form calls it too, so
// vectors and `new T[]` are counted. Direct malloc calls and over-aligned allocations do not pass
// through here.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for a lack of memory, so an empty request
    // asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Both forms must be replaced along with operator new, because its memory comes from malloc and
// has to go back through free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace fs = std::filesystem;
using common::PicFrameRecord;
using platform::gdi::Bitmap;
using platform::gdi::PixelFormat;

constexpr int kWidth = 1920, kHeight = 1080, kTitleW = 1920, kTitleH = 200;
constexpr int kTitleFrames = 250;
// The step between two frames. The same value goes to InitTiTle and into the times given to
// compose(), so frame n lies at n * 400000; frame 3, for example, at 1,200,000.
constexpr std::int64_t kFrameTime = 400000;

fs::path folder() {
    // The process id keeps two runs at the same time out of each other's files.
    static const fs::path path =
        fs::temp_directory_path() / ("velluminar-live-bench-" + std::to_string(::getpid()));
    return path;
}

void writeFile(const fs::path& path, const void* bytes, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // One write has to take the whole buffer: a short count aborts just as an error does, so a
    // benchmark never runs on a truncated document.
    if (fd < 0 || ::write(fd, bytes, size) != static_cast<ssize_t>(size)) std::abort();
    ::close(fd);
}

// A document's index and store written directly from its titles' streams;
// the listing is left empty (the live display does not read it).
void writeDocument(const fs::path& base, const std::vector<std::vector<std::uint8_t>>& streams,
                   const std::vector<std::int32_t>& starts,
                   const std::vector<std::int32_t>& totals) {
    // The three vectors run in parallel: starts and totals need an entry for each stream.
    std::vector<document::TitleIndexRecord> index;
    std::vector<std::uint8_t> store;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        // The store's size before the append is the offset of this title's stream, so the record
        // has to be built before the insert below. `next` is a byte offset in the index: the first
        // of two records points to 1 * kIndexRecordSize, the second holds kNoNext.
        index.push_back({static_cast<std::int32_t>(i + 1), starts[i], totals[i],
                         static_cast<std::int32_t>(store.size()),
                         static_cast<std::int32_t>(streams[i].size()),
                         i + 1 < streams.size()
                             ? static_cast<std::int32_t>((i + 1) * document::kIndexRecordSize)
                             : document::kNoNext});
        store.insert(store.end(), streams[i].begin(), streams[i].end());
    }
    // The records go out as they lie in memory. The `next` offsets count in kIndexRecordSize and
    // the bytes in sizeof, so the chain holds only while the two are equal.
    writeFile(document::canonicalName(base, document::kIndexExtension), index.data(),
              index.size() * sizeof index[0]);
    writeFile(document::canonicalName(base, document::kPictureExtension), store.data(),
              store.size());
    writeFile(document::canonicalName(base, document::kListingExtension), "", 0);
}

// The generator starts from the given seed, so a picture has the same bytes in every run and the
// times stay comparable.
Bitmap randomPicture(int w, int h, PixelFormat format, unsigned seed) {
    Bitmap b(w, h, format);
    std::mt19937 random(seed);
    for (std::size_t i = 0; i < b.sizeBytes(); ++i)
        b.bits()[i] = static_cast<std::uint8_t>(random());
    return b;
}

// Caption-like pictures: text strokes on the key background.
Bitmap captionPicture(unsigned seed) {
    Bitmap b = randomPicture(kTitleW, kTitleH, PixelFormat::Bgr24, seed);
    // Cells of 24 x 20 pixels alternate like a chessboard. A cell whose column and row numbers add
    // up to an even number takes the colour of the top left pixel: x 30, y 25 gives 1 + 1 = 2 and
    // is background, x 30, y 5 gives 1 + 0 and keeps its random pixels. That makes 400 of the 800
    // cells background.
    for (int y = 0; y < kTitleH; ++y)
        for (int x = 0; x < kTitleW; ++x)
            if ((x / 24 + y / 20) % 2 == 0) std::memcpy(b.row(y) + 3 * x, b.row(0), 3);
    return b;
}

Bitmap captionMask() {
    Bitmap m = randomPicture(kTitleW, kTitleH, PixelFormat::Gray8, 3);
    for (int y = 0; y < kTitleH; ++y)
        for (int x = 0; x < kTitleW; ++x) {
            // The bands repeat every 32 pixels: 0 to 7 are empty, 8 to 15 full, and 16 to 31 keep
            // their random coverage.
            const int band = (x / 8) % 4;
            if (band < 2) m.row(y)[x] = band == 0 ? 0 : 255;
        }
    return m;
}

// One title as a stream: 250 chained frame records, then the pictures, which all the records
// share. Offsets count from the start of the stream, so the stream can be placed anywhere in the
// store.
std::vector<std::uint8_t> titleStream(char type) {
    std::vector<std::uint8_t> bytes;
    common::PictureStreamWriter writer(bytes);
    // The pictures start right after the last record. The image takes 1920 * 200 * 3 = 1,152,000
    // bytes and the mask 384,000, which puts the third block 1,536,000 bytes after the image.
    const std::int32_t first = kTitleFrames * common::kFrameRecordSize;
    const std::int32_t image = first, mask = image + kTitleW * kTitleH * 3;
    const std::int32_t other = mask + kTitleW * kTitleH;  // second image or shadow mask
    for (int i = 0; i < kTitleFrames; ++i) {
        PicFrameRecord r{};
        r.type = type;
        r.x = 0;
        r.y = 860;
        r.width = kTitleW;
        r.height = kTitleH;
        r.imageBytes = kTitleW * kTitleH * 3;
        r.imageOffset = image;
        r.maskOffset = mask;
        r.alpha = 100;
        // The third block depends on the type: for G it is a second colour picture, otherwise an
        // 8-bit shadow mask. The same test below chooses the block that is written, and the two
        // must agree.
        if (type == 'G') {
            r.secondOffset = other;
            // Multiplied before dividing, so that the wipe ends at the full width: frame 0 gives
            // 1920 / 250 = 7, frame 124 gives 960 and frame 249 gives 1920. Dividing first would
            // stop at 250 * 7 = 1750.
            r.shadowWidth = (i + 1) * kTitleW / kTitleFrames;  // the wipe grows
            r.shadowHeight = kTitleH;
        } else {
            r.shadowMaskOffset = other;
            r.shadowWidth = kTitleW;
            r.shadowHeight = kTitleH;
            r.shadowColour = 0x00202020;
            r.shadowX = r.shadowY = 3;
            r.shadowOpacity = 60;
        }
        // The byte offset of the following record in this stream; the last one ends the chain with
        // kLastRecord.
        r.next = i + 1 < kTitleFrames ? (i + 1) * common::kFrameRecordSize : common::kLastRecord;
        writer.writeRecord(r);
    }
    // The writer is told no offsets, so the blocks have to follow in the order reckoned above:
    // image, mask, then the third block.
    writer.writeBlock(captionPicture(1).view());
    writer.writeBlock(captionMask().view());
    if (type == 'G')
        writer.writeBlock(captionPicture(2).view());
    else
        writer.writeBlock(randomPicture(kTitleW, kTitleH, PixelFormat::Gray8, 4).view());
    return bytes;
}

// A stream of one record, which therefore ends its own chain. The logo covers x 1600 to 1899 and y
// 40 to 139, inside the frame and clear of the titles, which start at row 860.
std::vector<std::uint8_t> logoStream() {
    std::vector<std::uint8_t> bytes;
    common::PictureStreamWriter writer(bytes);
    PicFrameRecord r{};
    r.type = 'A';
    r.x = 1600;
    r.y = 40;
    r.width = 300;
    r.height = 100;
    r.imageOffset = common::kFrameRecordSize;
    // The mask follows the 90,000 bytes of the image.
    r.maskOffset = r.imageOffset + 300 * 100 * 3;
    r.alpha = 80;
    r.next = common::kLastRecord;
    writer.writeRecord(r);
    writer.writeBlock(randomPicture(300, 100, PixelFormat::Bgr24, 5).view());
    writer.writeBlock(randomPicture(300, 100, PixelFormat::Gray8, 6).view());
    return bytes;
}

// ---- decoding -----------------------------------------------------------------

double decodeNsPerFrame = 0;
Bitmap decodedFrame;  // a real frame of the clip to compose into

// Leaves two results for the composing benchmarks: the mean decoding time and one decoded frame.
// If a filter leaves this benchmark out, they compose into a fresh bitmap and report no x_decode.
void BM_DecodeFrame(benchmark::State& state) {
    platform::media::MediaFile file;
    if (!file.open(bench::clipPath(), platform::media::MediaFile::Purpose::Video, 1)) {
        state.SkipWithError("cannot open the clip");
        return;
    }
    platform::media::BgrConverter converter;
    double totalNs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto frame = file.readVideoFrame();
        // At the end of the clip, decoding goes on from its start, so the iteration count need not
        // fit the clip's length. The seek counts in the time of that frame.
        if (!frame) {
            file.seekBefore(0);
            frame = file.readVideoFrame();
        }
        const auto pixels = converter.convert(frame->frame);
        benchmark::DoNotOptimize(pixels.top);
        const double ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                .count();
        state.SetIterationTime(ns * 1e-9);
        totalNs += ns;
        // Done once, after the clock has been read, so the copy is in no decoding time. The size
        // is checked because the rows are copied at the fixed width and height.
        if (decodedFrame.empty() && pixels.width == kWidth && pixels.height == kHeight) {
            decodedFrame.reset(kWidth, kHeight, PixelFormat::Bgr24);
            for (int y = 0; y < kHeight; ++y)
                std::memcpy(decodedFrame.row(y), pixels.row(y), kWidth * 3);
        }
    }
    decodeNsPerFrame = totalNs / static_cast<double>(state.iterations());
}

// ---- composing ------------------------------------------------------------------

struct LiveDocument {
    // Declared first, so that it is there before the document is opened and is destroyed after the
    // document and the compositor.
    platform::ui::ScriptedDialogs quiet;
    document::TitleDocument document;
    render::LiveCompositor compositor;

    // Title G takes frames 0 to 249 and title C frames 250 to 499, which is why compose() picks a
    // title by its first frame. The document's files are written in full before it is opened.
    LiveDocument() {
        fs::create_directories(folder());
        const fs::path base = folder() / "live";
        writeDocument(base, {titleStream('G'), titleStream('C')}, {0, kTitleFrames},
                      {kTitleFrames, kTitleFrames});
        const auto logo = logoStream();
        writeFile(document::canonicalName(base, document::kLogoExtension), logo.data(),
                  logo.size());
        document.setNamed(base);
        // The table is loaded from the opened document, so the order of the two calls matters.
        // There is no benchmark state here to report a failure to, hence the abort.
        if (!document.OpenCaptionFile() || !compositor.InitTiTle(document, kFrameTime))
            std::abort();
        compositor.switchOn();
    }
};

LiveDocument& live() {
    // Built at the first call and then shared by both composing benchmarks, which call it before
    // their timed loops.
    static LiveDocument instance;
    return instance;
}

void compose(benchmark::State& state, int firstFrame) {
    LiveDocument& d = live();
    // A copy, so that both benchmarks start from the same decoded picture. Within a benchmark the
    // frame is not restored: each call draws over the result of the one before.
    Bitmap frame =
        decodedFrame.empty() ? Bitmap(kWidth, kHeight, PixelFormat::Bgr24) : decodedFrame;
    // One pass through the title first: afterwards the table is in its
    // steady state and the store in the page cache.
    for (int i = 0; i < kTitleFrames; ++i)
        d.compositor.compose(frame.view(), (firstFrame + i) * kFrameTime);
    double totalNs = 0;
    long allocated = 0;
    int i = 0;
    for (auto _ : state) {
        const std::int64_t t = (firstFrame + i) * kFrameTime;
        // Wraps at the end of the title, so the 1,000 iterations are four passes over its 250
        // frames and never reach the other title.
        i = (i + 1) % kTitleFrames;
        // Read before the clock starts and again after it stops, so the counting adds nothing to
        // the measured time. The counter covers the whole process, so allocations of other threads
        // in between would be included.
        const long before = allocations.load(std::memory_order_relaxed);
        const auto start = std::chrono::steady_clock::now();
        d.compositor.compose(frame.view(), t);
        const double ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                .count();
        allocated += allocations.load(std::memory_order_relaxed) - before;
        state.SetIterationTime(ns * 1e-9);
        totalNs += ns;
    }
    const double perFrame = totalNs / static_cast<double>(state.iterations());
    // A value of 0.1 means that composing a frame takes a tenth of the time of decoding one.
    if (decodeNsPerFrame > 0) state.counters["x_decode"] = perFrame / decodeNsPerFrame;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocated) / static_cast<double>(state.iterations());
}

void BM_ComposeKaraokeWipeAndLogo(benchmark::State& state) { compose(state, 0); }
void BM_ComposeShadowedTitleAndLogo(benchmark::State& state) { compose(state, kTitleFrames); }

// ---- loading 49,999 records ---------------------------------------------------------

constexpr int kLoadTitles = 200;

// Reads in a loop, because one read may return fewer bytes than asked for. The result is the count
// really read, which is below the file's size if an error or an early end stops the loop.
std::int64_t readWhole(const fs::path& path, std::vector<char>& buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const auto size = static_cast<std::size_t>(fs::file_size(path));
    buffer.resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer.data() + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return static_cast<std::int64_t>(done);
}

// A document of many short titles for the loading benchmark, and beside it a file with just the
// bytes of its index and frame records, as a lower yardstick than reading the whole store.
struct LargeDocument {
    fs::path base = folder() / "large";
    // The index followed by every title's frame records and nothing else.
    fs::path indexAndRecords = folder() / "index-and-records";
    LargeDocument() {
        fs::create_directories(folder());
        std::vector<std::vector<std::uint8_t>> streams;
        std::vector<std::int32_t> starts, totals;
        int frames = 0;
        for (int t = 0; t < kLoadTitles; ++t) {
            // The last title takes what is left: 49,999 - 250 * 199 = 249 frames, the others 250
            // each.
            const int total = t + 1 < kLoadTitles ? 250 : 49'999 - 250 * (kLoadTitles - 1);
            std::vector<std::uint8_t> bytes;
            common::PictureStreamWriter writer(bytes);
            const std::int32_t image = total * common::kFrameRecordSize;
            for (int i = 0; i < total; ++i) {
                PicFrameRecord r{};
                r.type = 'A';
                r.width = 640;
                r.height = 60;
                // All frames of a title share one picture and mask, 115,200 + 38,400 bytes. The
                // 200 titles thus hold about 30 MB of pictures, which the records-only file leaves
                // out.
                r.imageOffset = image;
                r.maskOffset = image + 640 * 60 * 3;
                r.alpha = 100;
                r.next = i + 1 < total ? (i + 1) * common::kFrameRecordSize : common::kLastRecord;
                writer.writeRecord(r);
            }
            writer.writeBlock(randomPicture(640, 60, PixelFormat::Bgr24, t).view());
            writer.writeBlock(randomPicture(640, 60, PixelFormat::Gray8, t).view());
            // Moved only after the last block, since the writer appends to this vector.
            streams.push_back(std::move(bytes));
            starts.push_back(frames);
            totals.push_back(total);
            // Ten empty frames separate the titles, so they start at 0, 260, 520 and so on.
            frames += total + 10;
        }
        writeDocument(base, streams, starts, totals);
        std::vector<char> index, records;
        // Read back from the file, so that the yardstick begins with the very bytes of the
        // document's index.
        readWhole(document::canonicalName(base, document::kIndexExtension), index);
        // The records stand at the front of each stream, so its first totals[t] * kFrameRecordSize
        // bytes are the records without the pictures.
        for (std::size_t t = 0; t < streams.size(); ++t)
            records.insert(records.end(), streams[t].begin(),
                           streams[t].begin() + totals[t] * common::kFrameRecordSize);
        index.insert(index.end(), records.begin(), records.end());
        writeFile(indexAndRecords, index.data(), index.size());
    }
};

// Building the document is slow, so the three loading benchmarks share it and call this before
// their loops start the clock.
LargeDocument& large() {
    static LargeDocument instance;
    return instance;
}

// Zero until the matching read benchmark has run; BM_InitTiTle49999Records then leaves out the
// ratio instead of dividing by zero.
double storeReadNs = 0;
double recordsReadNs = 0;

// Reads the files once from their start to their end, and returns ns.
double timeReads(benchmark::State& state, const std::vector<fs::path>& files) {
    std::vector<char> buffer;
    double totalNs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::int64_t bytes = 0;
        for (const fs::path& file : files) bytes += readWhole(file, buffer);
        benchmark::DoNotOptimize(bytes);
        const double ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                .count();
        state.SetIterationTime(ns * 1e-9);
        totalNs += ns;
    }
    return totalNs / static_cast<double>(state.iterations());
}

void BM_SequentialReadOfIndexAndStore(benchmark::State& state) {
    LargeDocument& d = large();
    // The library may call this function several times while it looks for an iteration count. Each
    // call overwrites the mean, so the last one is what the ratio uses.
    storeReadNs = timeReads(state, {document::canonicalName(d.base, document::kIndexExtension),
                                    document::canonicalName(d.base, document::kPictureExtension)});
    // The size of the store alone, in units of 1 << 20 bytes; the index is read and timed but not
    // counted here.
    state.counters["MB"] = static_cast<double>(fs::file_size(
                               document::canonicalName(d.base, document::kPictureExtension))) /
                           (1 << 20);
}

void BM_SequentialReadOfIndexAndRecords(benchmark::State& state) {
    LargeDocument& d = large();
    recordsReadNs = timeReads(state, {d.indexAndRecords});
    state.counters["MB"] = static_cast<double>(fs::file_size(d.indexAndRecords)) / (1 << 20);
}

// The document is opened once, outside the clock, and one compositor serves all iterations, so
// from the second one on a table that was already loaded is loaded again.
void BM_InitTiTle49999Records(benchmark::State& state) {
    LargeDocument& d = large();
    platform::ui::ScriptedDialogs quiet;
    document::TitleDocument doc;
    doc.setNamed(d.base);
    if (!doc.OpenCaptionFile()) {
        state.SkipWithError("cannot open the document");
        return;
    }
    render::LiveCompositor compositor;
    double totalNs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!compositor.InitTiTle(doc, kFrameTime)) state.SkipWithError("the table did not load");
        const double ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                .count();
        state.SetIterationTime(ns * 1e-9);
        totalNs += ns;
    }
    state.counters["records"] = compositor.loaded();
    // The mean load is set against both reads: a load of 30 ms beside a read of 20 ms gives 1.5.
    const double perLoad = totalNs / static_cast<double>(state.iterations());
    if (storeReadNs > 0) state.counters["x_read_index_and_store"] = perLoad / storeReadNs;
    if (recordsReadNs > 0) state.counters["x_read_index_and_records"] = perLoad / recordsReadNs;
}

}  // namespace

// Decoding and the sequential read first: the ratios use their times.
BENCHMARK(BM_DecodeFrame)->UseManualTime()->Iterations(500);
BENCHMARK(BM_ComposeKaraokeWipeAndLogo)->UseManualTime()->Iterations(1000);
BENCHMARK(BM_ComposeShadowedTitleAndLogo)->UseManualTime()->Iterations(1000);
// These have no fixed iteration count; the library repeats them until the measured time is long
// enough. The load comes last because it needs both read times.
BENCHMARK(BM_SequentialReadOfIndexAndStore)->UseManualTime();
BENCHMARK(BM_SequentialReadOfIndexAndRecords)->UseManualTime();
BENCHMARK(BM_InitTiTle49999Records)->UseManualTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // With an error code, a cleanup that fails does not throw out of main after the results have
    // been printed.
    std::error_code ignored;
    fs::remove_all(folder(), ignored);
    return 0;
}
