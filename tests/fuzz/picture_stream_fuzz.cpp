// Feeds arbitrary bytes to the picture stream reader as a title stream and
// as a logo, and draws whatever it accepts into a small frame the way the
// live display does, so the kernels meet hostile positions and sizes too.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "common/kernels/kernels.h"
#include "common/picture_stream.h"

namespace {

using namespace common;
using namespace common::kernels;
using platform::gdi::Bitmap;
using platform::gdi::PixelFormat;

// Each input is parsed twice from the same bytes, first as records and then as a logo, and both
// draw into one frame. For a record, blocksOf names the blocks it uses, read loads each into a
// bitmap, and draw hands their views to the kernels chosen by the record's type. An absent block
// becomes an empty bitmap, so kernels can also be called with nothing to draw. No pixels are
// checked: apart from the abort on an unreadable block, a fault shows only as a crash or a
// sanitizer report.
Bitmap read(const PictureStreamReader& reader, const std::optional<PixelBlock>& block) {
    Bitmap out;
    if (block && !reader.readBlock(*block, out)) std::abort();  // accepted blocks must read
    return out;
}

void draw(const PictureStreamReader& reader, const PicFrameRecord& r, const ImageView& frame) {
    const RecordBlocks blocks = blocksOf(r);
    Bitmap image = read(reader, blocks.image), mask = read(reader, blocks.mask),
           shadow = read(reader, blocks.shadowMask), second = read(reader, blocks.secondImage),
           band = read(reader, blocks.bandImage);
    const Point at{r.x, r.y};
    // Scales the record's alpha by a percentage: 255 at 50 gives 127. The cast keeps just the low
    // 8 bits of a larger result.
    const auto opacity = static_cast<std::uint8_t>(r.alpha * r.shadowOpacity / 100);
    // Types D, E and F are wrappers that draw as their subKind, so an E record with subKind B
    // works with its band and then draws like a B. Other types draw as themselves.
    const char kind = (r.type >= 'D' && r.type <= 'F') ? r.subKind : r.type;
    // These preparation steps must precede the switch, which draws with the same image, mask and
    // shadow views.
    if (r.type == 'E') WriteBaseBMP(band.view(), frame, {r.pointX, r.pointY}, r.ramp, r.bandAlpha);
    if (r.type == 'F') Copy_F(r, image.view(), mask.view(), shadow.view());
    if (r.type == 'G')
        PICCopy(image.view(), second.view(), {r.pointX, r.pointY}, r.shadowWidth, r.shadowHeight);
    // F also draws by subKind but takes the plain kernels, not the fading ones.
    const bool faded = r.type == 'D' || r.type == 'E';
    switch (kind) {
        case 'A':
        case 'G':
            faded ? BlendEx(image.view(), frame, mask.view(), at, r.alpha, r.fadeAxis, r.edgeFade)
                  : Blend(image.view(), frame, mask.view(), at, r.alpha);
            break;
        case 'B':
            faded ? WriteBmpEx(image.view(), frame, at, r.alpha, r.fadeAxis, r.edgeFade)
                  : WriteBmp(image.view(), frame, at, r.alpha);
            break;
        // The shadow goes down first so that the image covers it.
        case 'C':
            faded ? BlendShadowEx(r.shadowX, r.shadowY, r.shadowColour, opacity, shadow.view(),
                                  frame, at, r.fadeAxis, r.edgeFade)
                  : BlendShadow(r.shadowX, r.shadowY, r.shadowColour, opacity, shadow.view(), frame,
                                at);
            Blend(image.view(), frame, mask.view(), at, r.alpha);
            break;
        // A subKind comes from the input and may be any byte; an unknown one draws nothing.
        default:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MemoryStreamBytes bytes({data, size});
    const PictureStreamReader reader(bytes);
    // A new frame for each input keeps results reproducible, since nothing drawn by an earlier
    // input remains.
    Bitmap frame(48, 32, PixelFormat::Bgr24, platform::gdi::RowOrder::BottomUp);

    std::vector<PicFrameRecord> records;
    // The cap of 16 records bounds the time one input can take; they are drawn over each other in
    // stream order.
    if (reader.readRecords(records))
        for (std::size_t i = 0; i < records.size() && i < 16; ++i)
            draw(reader, records[i], frame.view());

    LogoPicture logo;
    // Tried whether or not the records were accepted, so one input can exercise both readers.
    if (reader.readLogo(logo))
        Blend(logo.image.view(), frame.view(), logo.mask.view(), {logo.record.x, logo.record.y},
              logo.record.alpha);
    return 0;
}
