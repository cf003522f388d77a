/*
 * Turns a frame record into the pixel blocks that drawing it would read, leaving absent those its
 * type does not use. The stream reader checks records through blocksOf and a logo through
 * logoBlocksOf. Nothing here compares offsets or sides with a stream: the blocks carry the
 * record's raw values.
 */
#include "common/picture_record.h"

namespace common {

using platform::gdi::PixelFormat;

namespace {

PixelBlock picture(std::int32_t offset, std::int32_t width, std::int32_t height) {
    return {offset, width, height, PixelFormat::Bgr24};
}

PixelBlock coverage(std::int32_t offset, std::int32_t width, std::int32_t height) {
    return {offset, width, height, PixelFormat::Gray8};
}

}  // namespace

RecordBlocks blocksOf(const PicFrameRecord& r) {
    RecordBlocks blocks;
    // Any other letter leaves even the image absent, so such a record passes checkRecord whatever
    // its offsets hold.
    if (r.type < 'A' || r.type > 'G') return blocks;
    blocks.image = picture(r.imageOffset, r.width, r.height);
    // Built before the type is known to use them; leftover values in unused fields stay out of the
    // result.
    const PixelBlock mask = coverage(r.maskOffset, r.width, r.height);
    const PixelBlock shadow = coverage(r.shadowMaskOffset, r.shadowWidth, r.shadowHeight);
    switch (r.type) {
        case 'A':
            blocks.mask = mask;
            break;
        case 'B':
            break;
        case 'C':
            blocks.mask = mask;
            blocks.shadowMask = shadow;
            break;
        case 'G':
            blocks.mask = mask;
            blocks.secondImage = picture(r.secondOffset, r.width, r.height);
            break;
        default:  // 'D', 'E', 'F' draw by their sub-kind
            if (r.subKind == 'A' || r.subKind == 'C') blocks.mask = mask;
            if (r.subKind == 'C') blocks.shadowMask = shadow;
            if (r.type == 'E')
                blocks.bandImage = picture(r.secondOffset, r.areaWidth, r.areaHeight);
            break;
    }
    return blocks;
}

RecordBlocks logoBlocksOf(const PicFrameRecord& r) {
    RecordBlocks blocks;
    blocks.image = picture(r.imageOffset, r.width, r.height);
    blocks.mask = coverage(r.maskOffset, r.width, r.height);
    return blocks;
}

}  // namespace common
