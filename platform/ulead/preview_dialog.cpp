// The host's configure dialog: it keeps a preview run of the filter going on
// a copy of the host's current frame, follows the timeline and the playback
// timer, and gives every message to the filter's hook first.
#include <cstring>
#include <vector>

#include "platform/clip/frame_sequence.h"
#include "platform/ulead/dialog_window.h"
#include "platform/ulead/key_sequences.h"

using namespace platform;
using namespace platform::ulead;

namespace {

constexpr int kPreviewPicture = 221;
constexpr int kTimeline = 230;
constexpr int kSampleWidth = 48;
constexpr int kSampleHeight = 36;

// The dialog's own data, kept by the window while it is open.
struct Preview {
    VftDialogContext* context = nullptr;
    std::vector<std::uint8_t> source;
    std::vector<std::uint8_t> destination;
    void* options = nullptr;  // allocated by the filter's key callback
};

Preview* previewOf(VftWindow dialog) { return static_cast<Preview*>(dialog->userData()); }

// Refills the existing buffer instead of replacing it, since the running frame context holds the
// same pointer. Keys take precedence over the single option record. The copy needs the callback's
// allocation to hold at least optionSize bytes.
void setOptionsAt(Preview& preview, int position) {
    VftDialogContext& context = *preview.context;
    if (!preview.options) return;
    if (context.keys && context.keys->keyCount > 0)
        optionsAt(*context.keys, context.keyProc, position, preview.options);
    else if (context.options && context.optionSize > 0)
        std::memcpy(preview.options, context.options, static_cast<std::size_t>(context.optionSize));
}

// Without instance data from the begin call there is no run to continue, so the picture is only
// repainted.
void runPreview(VftWindow dialog, Preview& preview) {
    VftDialogContext& context = *preview.context;
    if (context.filterProc && context.frame.instanceData)
        context.filterProc(context.block.position, &context.frame);
    dialog->repaint(kPreviewPicture);
}

// The preview's pictures: the host's frame when it gave one, else a pattern.
void beginPreview(VftWindow dialog, VftDialogContext& context) {
    auto preview = std::make_shared<Preview>();
    preview->context = &context;
    const VftActionBlock& block = context.block;
    int width = kSampleWidth, height = kSampleHeight, bytesPerPixel = 3;
    const bool hostFrame = block.header && block.sourceBits && block.header->width > 0 &&
                           block.header->height != 0 && block.header->bitCount >= 8;
    if (hostFrame) {
        width = block.header->width;
        // A negative height marks a top-down bitmap; only the row count matters here, and the rows
        // keep their stored order.
        height = block.header->height < 0 ? -block.header->height : block.header->height;
        bytesPerPixel = block.header->bitCount / 8;
    }
    // Rows are padded to 4 bytes: 50 pixels of 3 bytes take 150, stored as 152.
    const int stride = (bytesPerPixel * width + 3) & ~3;
    preview->source.resize(static_cast<std::size_t>(stride) * height);
    preview->destination.resize(preview->source.size());
    if (hostFrame) {
        // The host's bits must cover stride x height bytes. Working on a copy keeps the filter's
        // writes to its source out of the host's frame.
        std::memcpy(preview->source.data(), block.sourceBits, preview->source.size());
    } else {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                clip::syntheticPixel(x, y, 0,
                                     preview->source.data() + (height - 1 - y) * stride + 3 * x);
    }
    if (context.keyProc) context.keyProc(kVftAllocate, 0, &preview->options, nullptr, nullptr);
    // The options must be filled before the begin call below, which receives them through the
    // frame.
    setOptionsAt(*preview, block.position);
    context.frame = VftFrameContext{preview->source.data(),
                                    preview->destination.data(),
                                    nullptr,
                                    nullptr,
                                    preview->options,
                                    width,
                                    bytesPerPixel * width,
                                    bytesPerPixel,
                                    height,
                                    block.kind,
                                    block.flag,
                                    1,
                                    nullptr};
    if (context.filterProc) context.filterProc(block.position, &context.frame);
    // From here until the dialog is destroyed, each call through this context is a processing step
    // of the run just begun.
    context.frame.action = 2;
    context.preview = VftControl{dialog, kPreviewPicture};
    // The window shares ownership of the preview, which keeps the picture buffers alive after this
    // function returns.
    dialog->setUserData(preview);
    dialog->setTimer(true);
}

void endPreview(VftWindow dialog, Preview& preview) {
    VftDialogContext& context = *preview.context;
    // The run ends before the options are released, because the frame passed to the filter still
    // refers to them.
    if (context.filterProc && context.frame.instanceData) {
        context.frame.action = 3;
        context.filterProc(context.block.position, &context.frame);
    }
    if (context.keyProc && preview.options)
        context.keyProc(kVftRelease, 0, &preview.options, nullptr, nullptr);
    // The context belongs to the caller and can outlive the dialog, so its pointers into the
    // preview are cleared. The null dialog turns later vft32OpenTimer and vft32CloseTimer calls
    // into no-ops.
    context.frame.options = nullptr;
    context.preview = VftControl{nullptr, 0};
    context.result = dialog->result();
    dialog->setTimer(false);
}

// The timer plays the preview forward, round the sequence.
void step(VftWindow dialog, Preview& preview) {
    VftDialogContext& context = *preview.context;
    const int last = context.keys ? context.keys->lastTime : 0;
    // With lastTime 9, position 8 goes to 9 and 9 wraps to 0. Without keys, or with lastTime 0, it
    // stays at 0.
    context.block.position = last > 0 ? (context.block.position + 1) % (last + 1) : 0;
    setOptionsAt(preview, context.block.position);
    runPreview(dialog, preview);
}

// A packed range (see vftRange); 0 leaves the range as it is.
void setRange(RangeState& state, int range) {
    // A range of 0 to 0 also packs to 0, so it can't be set this way.
    if (!range) return;
    // The 16-bit casts bring back the sign: vftRange(-100, 100) has 0xFF9C in its low half, which
    // becomes -100 again.
    state.minimum = static_cast<std::int16_t>(range & 0xFFFF);
    state.maximum = static_cast<std::int16_t>((range >> 16) & 0xFFFF);
}

}  // namespace

extern "C" {

std::intptr_t PreviewDlgProc(VftWindow dialog, unsigned message, std::uintptr_t wparam,
                             std::intptr_t lparam) {
    if (!dialog) return 0;
    if (message == kMsgInitDialog) {
        auto* context = reinterpret_cast<VftDialogContext*>(lparam);
        if (!context) return 0;
        beginPreview(dialog, *context);
        // The hook runs once the context is complete, and the first picture is made after it, so
        // option changes made by the hook show at once.
        std::intptr_t handled = context->hook ? context->hook(dialog, message, wparam, lparam) : 0;
        runPreview(dialog, *previewOf(dialog));
        return handled;
    }
    // Messages that arrive before the dialog is initialised find no preview and go unhandled.
    Preview* preview = previewOf(dialog);
    if (!preview) return 0;
    VftDialogContext& context = *preview->context;
    // The timeline moves the preview to the key it selects.
    if (message == kMsgCommand && commandId(wparam) == kTimeline && context.keys && lparam >= 0 &&
        lparam < context.keys->keyCount) {
        // Position and options move before the hook runs, so it sees the selected key's settings.
        // The bounds test above also drops the -1 that stands for no selection.
        context.block.position = context.keys->keys[lparam].time;
        setOptionsAt(*preview, context.block.position);
    }
    std::intptr_t handled = context.hook ? context.hook(dialog, message, wparam, lparam) : 0;
    // The hook has seen the message by now, with the run still alive. Its answer is ignored here,
    // so a hook can't prevent the cleanup.
    if (message == kMsgDestroy) {
        endPreview(dialog, *preview);
        return 1;
    }
    if (handled) return handled;
    // A hook that handles the timer message itself suppresses the step. A timer message that comes
    // in after the timer was stopped is ignored.
    if (message == kMsgTimer && dialog->timerRunning()) {
        step(dialog, *preview);
        return 1;
    }
    return 0;
}

void vft32OpenTimer(VftDialogContext* context) {
    if (context && context->preview.dialog) context->preview.dialog->setTimer(true);
}

void vft32CloseTimer(VftDialogContext* context) {
    if (context && context->preview.dialog) context->preview.dialog->setTimer(false);
}

void SetSlider(VftControl trackbar, int range, int position, int page, int tick) {
    if (!trackbar.dialog) return;
    // The current state is read first and written back whole, so arguments of 0 keep their old
    // values.
    RangeState state = trackbar.dialog->range(trackbar.id);
    setRange(state, range);
    if (position) state.position = position;
    if (page) state.page = page;
    if (tick) state.tick = tick;
    trackbar.dialog->setRange(trackbar.id, state);
}

void SetUpDownAttr(VftWindow dialog, int upDownId, int range, int buddyId, int position) {
    if (!dialog) return;
    RangeState state = dialog->range(upDownId);
    setRange(state, range);
    if (buddyId) state.buddy = buddyId;
    if (position) state.position = position;
    dialog->setRange(upDownId, state);
}

}  // extern "C"
