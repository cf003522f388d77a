// The filter's hook into the host's configure dialog: the distribution
// radio buttons, the level's trackbar, edit and up-down control, and the
// key the host's timeline selects.
#include <cctype>
#include <string>

#include "filters/ulead/vessmark.h"
#include "platform/ulead/dialog_window.h"

using namespace filters::ulead;
using namespace platform::ulead;

namespace {

enum Control : int {
    kLevelEdit = 210,
    kSourceTimeline = 230,
    kUniform = 250,
    kVaried = 251,
    kLevelTrackbar = 260,
    kLevelUpDown = 270,
    kLevelLabel = 280,
    kHelp = 295,
};
constexpr int kMinLevel = 1;
constexpr int kMaxLevel = 100;

// The one open dialog; the dialog's thread only.
VftDialogContext* context = nullptr;
bool writingLevel = false;  // the hook itself is writing the level edit

VftFilterOptions& edited() { return *static_cast<VftFilterOptions*>(context->options); }

void writeLevel(VftWindow dialog) {
    writingLevel = true;
    dialog->setItemText(kLevelEdit, std::to_string(edited().level));
    writingLevel = false;
}

// The common refresh: the level clamped and shown by all three controls.
void refresh(VftWindow dialog) {
    int& level = edited().level;
    if (level > kMaxLevel - 1) level = kMaxLevel;
    if (level < kMinLevel) level = kMinLevel;
    SetUpDownAttr(dialog, kLevelUpDown, 0, 0, level);
    SetSlider({dialog, kLevelTrackbar}, 0, level, 0, 0);
    writeLevel(dialog);
    dialog->repaint(kLevelEdit);
}

// The options the preview runs with: the edited key's with one key,
// interpolated at the preview's position with more.
void updatePreviewOptions() {
    auto* preview = static_cast<VftFilterOptions*>(context->frame.options);
    if (!preview) return;
    const VftKeySequence* keys = context->keys;
    if (!keys || keys->keyCount <= 1 ||
        !optionsAtPosition(keys, context->block.position, keys->keyCount, preview))
        *preview = edited();
}

void rerunPreview() {
    if (context->filterProc) context->filterProc(context->block.position, &context->frame);
    if (context->preview.dialog) context->preview.dialog->repaint(context->preview.id);
}

void show(int id) { showString(context->block.message, id); }

// The edit's text as a level, or 0 when it is not a whole number 1..100.
int parseLevel(const std::string& text) {
    std::size_t start = text.find_first_not_of(' ');
    std::size_t end = text.find_last_not_of(' ');
    if (start == std::string::npos || end - start + 1 > 3) return 0;
    int value = 0;
    for (std::size_t i = start; i <= end; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return 0;
        value = value * 10 + (text[i] - '0');
    }
    return value >= kMinLevel && value <= kMaxLevel ? value : 0;
}

void initialise(VftWindow dialog, VftDialogContext* opened) {
    context = opened;
    dialog->setFocus(kLevelEdit);
    dialog->checkRadioButton(kUniform, kVaried,
                             edited().distribution == kVaried ? kVaried : kUniform);
    SetUpDownAttr(dialog, kLevelUpDown, vftRange(kMinLevel, kMaxLevel), kLevelEdit, edited().level);
    SetSlider({dialog, kLevelTrackbar}, vftRange(kMinLevel, kMaxLevel), edited().level, 10, 10);
    refresh(dialog);
}

void scrolled(VftWindow dialog) {
    vft32CloseTimer(context);
    const int position = dialog->range(kLevelTrackbar).position;
    if (position != edited().level) {
        edited().level = position;
        writeLevel(dialog);
        updatePreviewOptions();
        rerunPreview();
    }
    vft32OpenTimer(context);
}

// A new distribution needs a new run: its instance data depends on it.
void distributionClicked(VftWindow dialog, int id) {
    const int distribution = id == kVaried ? 1 : 0;
    if (edited().distribution == distribution && dialog->isChecked(id)) return;
    dialog->checkRadioButton(kUniform, kVaried, id);
    edited().distribution = distribution;
    updatePreviewOptions();
    if (context->filterProc) {
        context->frame.action = 3;
        context->filterProc(context->block.position, &context->frame);
        context->frame.action = 1;
        const int begun = context->filterProc(context->block.position, &context->frame);
        context->frame.action = 2;
        if (begun >= 2) show(begun);
    }
    vft32CloseTimer(context);
    dialog->sendToItem(kSourceTimeline, kVftRefreshTimeline);
    rerunPreview();
    vft32OpenTimer(context);
}

void levelEdited(VftWindow dialog) {
    if (writingLevel) return;
    const std::string text = dialog->itemText(kLevelEdit);
    if (text.empty()) return;
    if (const int level = parseLevel(text)) {
        edited().level = level;
        SetSlider({dialog, kLevelTrackbar}, 0, level, 0, 0);
        return;
    }
    show(kStringLevelRange);
    writeLevel(dialog);
    dialog->setFocus(kLevelEdit);
}

// The host's timeline selected key `key` (or none).
void keySelected(VftWindow dialog, std::intptr_t key) {
    const bool selected = context->keys && key >= 0 && key < context->keys->keyCount &&
                          context->keys->keys[key].options;
    for (int id : {kLevelLabel, kUniform, kVaried, kLevelTrackbar, kLevelEdit, kLevelUpDown})
        dialog->enableItem(id, selected);
    if (!selected) return;
    context->options = context->keys->keys[key].options;
    dialog->checkRadioButton(kUniform, kVaried,
                             edited().distribution == kVaried ? kVaried : kUniform);
    refresh(dialog);
}

std::intptr_t command(VftWindow dialog, int id, unsigned code, std::intptr_t lparam) {
    switch (id) {
        case kUniform:
        case kVaried:
            if (code == kClicked) distributionClicked(dialog, id);
            return 1;
        case kLevelEdit:
            if (code == kEditChange) levelEdited(dialog);
            return 1;
        case kSourceTimeline:
            keySelected(dialog, lparam);
            return 1;
        case kOk:
        case kCancel:
            dialog->end(id);
            context = nullptr;
            return 1;
        case kHelp:
            show(kStringHelp);
            return 1;
        default:
            return 0;
    }
}

}  // namespace

extern "C" std::intptr_t FilterDlgHook(VftWindow dialog, unsigned message, std::uintptr_t wparam,
                                       std::intptr_t lparam) {
    if (!dialog) return 0;
    if (message == kMsgInitDialog) {
        auto* opened = reinterpret_cast<VftDialogContext*>(lparam);
        if (!opened || !opened->options) return 0;
        initialise(dialog, opened);
        return 1;
    }
    if (!context) return 0;
    switch (message) {
        case kMsgHScroll:
            scrolled(dialog);
            return 1;
        case kMsgSysColorChange:
            dialog->sendToItem(kLevelTrackbar, message);
            return 1;
        case kMsgCommand:
            return command(dialog, commandId(wparam), commandCode(wparam), lparam);
        default:
            return 0;
    }
}
