// Power loss during an edit, on a file system that writes the changes to a
// folder in any order: whatever subset of the files created, renamed and
// removed since the folder was last flushed reaches the disk, with the data of each
// file as of its last flush, the document opened from what is left holds
// the titles of before the edit or those of after it.

#include <sys/stat.h>

#include <functional>
#include <map>
#include <set>

#include "document/document_fixture.h"
#include "editor/document/document_session.h"

namespace document::testing {
namespace {

namespace fs = std::filesystem;
using platform::Status;
using Bytes = std::vector<std::uint8_t>;
// A folder's files by name.
using Folder = std::map<std::string, Bytes>;

Bytes bytesOf(int fd) {
    Bytes out(static_cast<std::size_t>(fileLength(fd)));
    if (!out.empty()) {
        EXPECT_TRUE(readAt(fd, 0, out.data(), out.size()));
    }
    return out;
}

ino_t inodeOf(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Real file operations that also keep what a power loss could leave of the
// folder before each step: the names as of the last folder flush, any
// subset of the creations, renames and removals since (in their order), each file's
// data as of its last flush.
class PowerLossFileOps : public FileOps {
public:
    explicit PowerLossFileOps(fs::path folder) : folder_(std::move(folder)) {
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const ino_t inode = inodeOf(entry.path());
            names_[entry.path().filename().string()] = inode;
            data_[inode] = readBytes(entry.path());
        }
    }

    Status writeAt(int fd, std::int64_t offset, const void* bytes, std::size_t size) override {
        keep();
        return FileOps::writeAt(fd, offset, bytes, size);
    }
    Status copyRange(int in, std::int64_t inOffset, int out, std::int64_t outOffset,
                     std::int64_t size) override {
        keep();
        return FileOps::copyRange(in, inOffset, out, outOffset, size);
    }
    Status copyRanges(int in, int out, std::span<const SourceRange> ranges) override {
        keep();
        return FileOps::copyRanges(in, out, ranges);
    }
    Status flush(int fd) override {
        keep();
        Status status = FileOps::flush(fd);
        struct stat info {};
        if (status && ::fstat(fd, &info) == 0) data_[info.st_ino] = bytesOf(fd);
        return status;
    }
    Status create(platform::files::HeldFile& file, const fs::path& path,
                  platform::files::Sharing sharing) override {
        keep();
        Status status = FileOps::create(file, path, sharing);
        if (status && path.parent_path() == folder_)
            pending_.push_back({"", path.filename().string(), inodeOf(path)});
        return status;
    }
    Status truncate(int fd, std::int64_t length) override {
        keep();
        return FileOps::truncate(fd, length);
    }
    Status rename(const fs::path& from, const fs::path& to) override {
        keep();
        const ino_t inode = inodeOf(from);
        Status status = FileOps::rename(from, to);
        if (status && from.parent_path() == folder_ && to.parent_path() == folder_)
            pending_.push_back({from.filename().string(), to.filename().string(), inode});
        return status;
    }
    void remove(const fs::path& path) override {
        keep();
        const ino_t inode = inodeOf(path);
        FileOps::remove(path);
        if (inode && path.parent_path() == folder_)
            pending_.push_back({path.filename().string(), "", inode});
    }
    Status flushFolder(const fs::path& folder) override {
        keep();
        Status status = FileOps::flushFolder(folder);
        if (status) {
            names_.clear();
            for (const auto& entry : fs::directory_iterator(folder_))
                names_[entry.path().filename().string()] = inodeOf(entry.path());
            pending_.clear();
        }
        return status;
    }

    // Every folder a power loss could have left, before any step or after the last.
    std::set<Folder> leftovers() {
        keep();
        return leftovers_;
    }

private:
    // A creation (no `from`), a removal (no `to`) or a rename.
    struct Change {
        std::string from, to;
        ino_t inode;
    };

    void keep() {
        for (std::size_t subset = 0; subset < (std::size_t{1} << pending_.size()); ++subset) {
            std::map<std::string, ino_t> names = names_;
            for (std::size_t i = 0; i < pending_.size(); ++i)
                if (subset & (std::size_t{1} << i)) {
                    if (!pending_[i].from.empty()) names.erase(pending_[i].from);
                    if (!pending_[i].to.empty()) names[pending_[i].to] = pending_[i].inode;
                }
            Folder folder;
            for (const auto& [name, inode] : names) {
                auto data = data_.find(inode);
                if (data != data_.end()) folder[name] = data->second;
            }
            leftovers_.insert(std::move(folder));
        }
    }

    fs::path folder_;
    std::map<std::string, ino_t> names_;
    std::map<ino_t, Bytes> data_;
    std::vector<Change> pending_;
    std::set<Folder> leftovers_;
};

class PowerLoss : public DocumentFolder {
protected:
    fs::path scratch() const { return fs::path(folder().string() + "-left"); }

    // The titles and the listing of the document in `files`, opened from a
    // folder of its own.
    std::pair<std::vector<TitleState>, std::vector<std::string>> opened(const Folder& files) {
        fs::remove_all(scratch());
        fs::create_directories(scratch());
        for (const auto& [name, bytes] : files)
            writeBytes(scratch() / name, std::string(bytes.begin(), bytes.end()));
        platform::ui::ScriptedDialogs quiet;
        TitleDocument reader;
        reader.setNamed(scratch() / "film");
        EXPECT_TRUE(reader.OpenCaptionFile());
        const auto store = readBytes(canonicalName(scratch() / "film", kPictureExtension));
        std::vector<TitleState> titles;
        for (const IndexEntry& entry : reader.entries()) {
            const auto& r = entry.record;
            Bytes stream;
            if (r.pictureOffset >= 0 && r.pictureSize >= 0 &&
                std::size_t(r.pictureOffset) + std::size_t(r.pictureSize) <= store.size())
                stream.assign(store.begin() + r.pictureOffset,
                              store.begin() + r.pictureOffset + r.pictureSize);
            titles.push_back({r.number, r.startFrame, r.totalFrames, stream});
        }
        auto listing = reader.listing().lines();
        reader.CheckAndSaveFile();
        fs::remove_all(scratch());
        return {titles, listing};
    }

    void TearDown() override {
        fs::remove_all(scratch());
        DocumentFolder::TearDown();
    }
};

TEST_F(PowerLoss, AnyLostRenamesLeaveTheTitlesBeforeOrAfter) {
    const std::vector<TitlePlan> three{{0, 3, 1, "a"}, {10, 4, 2, "b"}, {20, 2, 3, "c"}};
    const TitlePlan inserted{5, 3, 4, "new"};
    struct Edit {
        const char* what;
        std::function<void(TitleDocument&)> run;
        std::vector<TitlePlan> after;
    };
    const Edit edits[] = {
        {"insert",
         [&](TitleDocument& doc) { doc.SaveCaptionFile(pluginInfo(), result(inserted)); },
         {three[0], inserted, three[1], three[2]}},
        {"delete the first", [](TitleDocument& doc) { doc.deleteTitle(1); }, {three[1], three[2]}},
        {"delete in the middle",
         [](TitleDocument& doc) { doc.deleteTitle(2); },
         {three[0], three[2]}},
        {"move",
         [](TitleDocument& doc) { doc.moveTitle(2, 15); },
         {three[0], {15, 4, 2, "b"}, three[2]}},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        fs::remove_all(folder());
        fs::create_directories(folder());
        makeDocument(three);
        std::set<Folder> leftovers;
        {
            PowerLossFileOps ops(folder());
            platform::ui::ScriptedDialogs quiet;
            TitleDocument doc(ops);
            doc.setNamed(base());
            ASSERT_TRUE(doc.OpenCaptionFile());
            edit.run(doc);
            EXPECT_TRUE(quiet.boxes().empty());
            leftovers = ops.leftovers();
            doc.CheckAndSaveFile();
        }
        EXPECT_GE(leftovers.size(), 3u);
        int afters = 0;
        for (const Folder& left : leftovers) {
            const auto [titles, listing] = opened(left);
            const bool before = titles == expected(three) && listing == expectedListing(three);
            const bool after =
                titles == expected(edit.after) && listing == expectedListing(edit.after);
            afters += after;
            EXPECT_TRUE(before || after)
                << left.size() << " files left: " << titles.size() << " titles";
        }
        EXPECT_GE(afters, 1);
    }
}

}  // namespace
}  // namespace document::testing
