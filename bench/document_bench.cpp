// Deleting one title from a document of 1,000 titles whose picture store
// holds 500 MB, against `cp` of the same store, in the same run.  The
// delete rebuilds the store in one sequential copy (and flushes it before
// the rename); `cp` is timed bare and followed by a flush of its copy.
//
// The document is written to a folder under /tmp and removed at the end.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/document/document_names.h"
#include "editor/document/listing_rtf.h"
#include "editor/document/title_document.h"
#include "editor/document/title_listing.h"
#include "platform/ui/scripted_dialogs.h"

namespace {

namespace fs = std::filesystem;
using namespace document;

constexpr int kTitles = 1000;
constexpr std::int64_t kStoreBytes = 500LL << 20;
constexpr std::int64_t kBlockBytes = kStoreBytes / kTitles;

fs::path folder() {
    static const fs::path path =
        fs::temp_directory_path() / ("velluminar-delete-bench-" + std::to_string(::getpid()));
    return path;
}

fs::path base() { return folder() / "film"; }

void writeFile(const fs::path& path, const void* bytes, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes, size) != static_cast<ssize_t>(size)) std::abort();
    ::fsync(fd);
    ::close(fd);
}

// The document's three files, made directly: titles of 25 frames every 100
// frames, blocks of 500 MB / 1000 bytes each.
void makeDocument() {
    fs::remove_all(folder());
    fs::create_directories(folder());
    std::vector<TitleIndexRecord> records;
    TitleListing listing;
    for (int i = 0; i < kTitles; ++i) {
        records.push_back({i + 1, i * 100, 25, static_cast<std::int32_t>(i * kBlockBytes),
                           static_cast<std::int32_t>(kBlockBytes),
                           i + 1 < kTitles ? (i + 1) * kIndexRecordSize : kNoNext});
        listing.append(TitleListing::blockLines(i + 1, "K", "caption", std::uint32_t(i * 100), 25));
    }
    writeFile(canonicalName(base(), kIndexExtension), records.data(),
              records.size() * sizeof(TitleIndexRecord));
    const std::string rtf = writeListingRtf(listing.lines());
    writeFile(canonicalName(base(), kListingExtension), rtf.data(), rtf.size());
    std::vector<char> store(static_cast<std::size_t>(kStoreBytes));
    for (std::size_t i = 0; i < store.size(); ++i) store[i] = static_cast<char>(i * 131 >> 7);
    writeFile(canonicalName(base(), kPictureExtension), store.data(), store.size());
}

void flushFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fdatasync(fd);
        ::close(fd);
    }
}

void BM_DeleteTitle(benchmark::State& state) {
    platform::ui::ScriptedDialogs quiet;
    TitleDocument doc;
    doc.setNamed(base());
    if (!doc.OpenCaptionFile()) {
        state.SkipWithError("cannot open the document");
        return;
    }
    for (auto _ : state) {
        // A title from the middle: half the store lies before its block.
        if (doc.deleteTitle(doc.titleCount() / 2) != TitleDocument::Edit::Done) {
            state.SkipWithError("delete failed");
            break;
        }
    }
    state.counters["titles_left"] = doc.titleCount();
    state.SetBytesProcessed(state.iterations() * kStoreBytes);
    doc.CheckAndSaveFile();
}

void copyStore(benchmark::State& state, bool flush) {
    const fs::path store = canonicalName(base(), kPictureExtension);
    const fs::path copy = folder() / "copy.PIC";
    const std::string command = "cp '" + store.string() + "' '" + copy.string() + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("cp failed");
            break;
        }
        if (flush) flushFile(copy);
        state.PauseTiming();
        fs::remove(copy);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kStoreBytes);
}

void BM_CpStore(benchmark::State& state) { copyStore(state, false); }
void BM_CpStoreAndFlush(benchmark::State& state) { copyStore(state, true); }

BENCHMARK(BM_CpStore)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CpStoreAndFlush)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_DeleteTitle)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    makeDocument();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(folder());
    return 0;
}
