// Deleting one title from a document of 1,000 titles whose picture store
// holds 500 MB, against `cp` of the same store, in the same run.  The
// delete rebuilds the store (and flushes it before the rename); `cp` is
// timed bare and followed by a flush of its copy.  The delete is timed
// twice: as the document does it (direct I/O where the file system cannot
// share blocks) and with every range copied through the page cache by
// copy_file_range.  Each is the median of several runs; cpu_ms is the CPU
// time of the process and its children (so `cp` counts too) per run.  At
// the end the medians are compared.
//
// The document is written to a folder under /tmp and removed at the end.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <map>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/document/document_names.h"
#include "editor/document/file_ops.h"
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

double cpuMs() {
    double ms = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        ::getrusage(who, &usage);
        for (const timeval& t : {usage.ru_utime, usage.ru_stime})
            ms += double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
    }
    return ms;
}

// The copy as it was: each kept range through the page cache.
class PageCacheOps : public FileOps {
public:
    platform::Status copyRanges(int in, int out, std::span<const SourceRange> ranges) override {
        std::int64_t at = 0;
        for (const SourceRange& r : ranges) {
            if (auto copied = copyRange(in, r.offset, out, at, r.size); !copied) return copied;
            at += r.size;
        }
        return platform::Status::success();
    }
};

void deleteTitles(benchmark::State& state, FileOps& ops) {
    platform::ui::ScriptedDialogs quiet;
    TitleDocument doc(ops);
    doc.setNamed(base());
    if (!doc.OpenCaptionFile()) {
        state.SkipWithError("cannot open the document");
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        const double before = cpuMs();
        // A title from the middle: half the store lies before its block.
        if (doc.deleteTitle(doc.titleCount() / 2) != TitleDocument::Edit::Done) {
            state.SkipWithError("delete failed");
            break;
        }
        cpu += cpuMs() - before;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(state.iterations() * kStoreBytes);
    doc.CheckAndSaveFile();
}

void BM_DeleteTitle(benchmark::State& state) { deleteTitles(state, realFileOps()); }

void BM_DeleteTitleThroughThePageCache(benchmark::State& state) {
    PageCacheOps ops;
    deleteTitles(state, ops);
}

void copyStore(benchmark::State& state, bool flush) {
    const fs::path store = canonicalName(base(), kPictureExtension);
    const fs::path copy = folder() / "copy.PIC";
    const std::string command = "cp '" + store.string() + "' '" + copy.string() + "'";
    double cpu = 0;
    for (auto _ : state) {
        const double before = cpuMs();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("cp failed");
            break;
        }
        if (flush) flushFile(copy);
        cpu += cpuMs() - before;
        state.PauseTiming();
        fs::remove(copy);
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(state.iterations() * kStoreBytes);
}

void BM_CpStore(benchmark::State& state) { copyStore(state, false); }
void BM_CpStoreAndFlush(benchmark::State& state) { copyStore(state, true); }

constexpr int kRuns = 7;
BENCHMARK(BM_CpStore)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRuns)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(BM_CpStoreAndFlush)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRuns)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(BM_DeleteTitle)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRuns)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(BM_DeleteTitleThroughThePageCache)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRuns)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

// The console report, and the medians kept for the comparison at the end.
class Report : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.aggregate_name != "median") continue;
            const auto cpu = run.counters.find("cpu_ms");
            medians[run.run_name.function_name] = {
                run.GetAdjustedRealTime(), cpu == run.counters.end() ? 0 : cpu->second.value};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    struct Median {
        double realMs, cpuMs;
    };
    std::map<std::string, Median> medians;
};

}  // namespace

int main(int argc, char** argv) {
    makeDocument();
    benchmark::Initialize(&argc, argv);
    Report report;
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    const auto& m = report.medians;
    auto ratio = [&m](const char* a, const char* b) {
        if (!m.count(a) || !m.count(b) || m.at(b).realMs <= 0) return;
        std::printf("%s / %s: %.2f (medians %.0f ms / %.0f ms)\n", a, b,
                    m.at(a).realMs / m.at(b).realMs, m.at(a).realMs, m.at(b).realMs);
    };
    ratio("BM_DeleteTitle", "BM_CpStoreAndFlush");
    ratio("BM_DeleteTitle", "BM_CpStore");
    ratio("BM_DeleteTitleThroughThePageCache", "BM_CpStoreAndFlush");
    ratio("BM_DeleteTitleThroughThePageCache", "BM_CpStore");
    if (m.count("BM_DeleteTitle") && m.count("BM_DeleteTitleThroughThePageCache"))
        std::printf("CPU per delete: %.0f ms, through the page cache %.0f ms\n",
                    m.at("BM_DeleteTitle").cpuMs, m.at("BM_DeleteTitleThroughThePageCache").cpuMs);
    fs::remove_all(folder());
    return 0;
}
