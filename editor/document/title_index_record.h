#pragma once

// One 24-byte record of a title document's index file (base.QVT).  The file
// holds nothing else; records are only ever appended, so a record's offset
// in the file never changes, and a deleted record stays with number 0.

#include <cstddef>
#include <cstdint>

namespace document {

#pragma pack(push, 1)

struct TitleIndexRecord {
    std::int32_t number;         // 1-based place in frame order; 0: deleted
    std::int32_t startFrame;     // first video frame of the title
    std::int32_t totalFrames;    // frame records of its picture stream
    std::int32_t pictureOffset;  // where its stream lies in base.PIC
    std::int32_t pictureSize;    // bytes of that stream
    std::int32_t next;           // offset in base.QVT of the next title's record, -1 for the last
};

#pragma pack(pop)

static_assert(sizeof(TitleIndexRecord) == 24);
static_assert(offsetof(TitleIndexRecord, number) == 0);
static_assert(offsetof(TitleIndexRecord, startFrame) == 4);
static_assert(offsetof(TitleIndexRecord, totalFrames) == 8);
static_assert(offsetof(TitleIndexRecord, pictureOffset) == 12);
static_assert(offsetof(TitleIndexRecord, pictureSize) == 16);
static_assert(offsetof(TitleIndexRecord, next) == 20);

inline constexpr std::int32_t kIndexRecordSize = sizeof(TitleIndexRecord);
inline constexpr std::int32_t kNoNext = -1;
inline constexpr std::int32_t kDeletedNumber = 0;

// Last frame of a title's range start .. start + total - 1, in 64 bits so that
// no sum of two file fields can overflow.
inline std::int64_t lastFrameOf(std::int64_t start, std::int64_t total) {
    return start + total - 1;
}

}  // namespace document
