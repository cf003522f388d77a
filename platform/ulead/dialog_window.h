#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ulead/resources.h"
#include "platform/ulead/vft32.h"

// The dialog port: a modal dialog made from a dialog template, whose controls
// keep their state in memory and whose user is a script.  The dialog's code
// (a dialog procedure and the filter's hook) sees the messages and control
// operations of the window system; tests play what a user does and then
// read the controls as the user left them.
namespace platform::ulead {

enum WindowMessage : unsigned {
    kMsgDestroy = 0x0002,
    kMsgSysColorChange = 0x0015,
    kMsgInitDialog = 0x0110,
    kMsgCommand = 0x0111,
    kMsgTimer = 0x0113,
    kMsgHScroll = 0x0114,
};
// A command's notification code (the high word of its wparam).
enum Notification : unsigned { kClicked = 0, kEditChange = 0x0300 };
enum DialogResult : int { kOk = 1, kCancel = 2 };

constexpr std::uintptr_t commandParam(int id, unsigned code) {
    return (static_cast<std::uintptr_t>(code) << 16) | (static_cast<unsigned>(id) & 0xFFFF);
}
constexpr int commandId(std::uintptr_t wparam) { return static_cast<int>(wparam & 0xFFFF); }
constexpr unsigned commandCode(std::uintptr_t wparam) {
    return static_cast<unsigned>((wparam >> 16) & 0xFFFF);
}

// A trackbar's or an up-down control's settings.
struct RangeState {
    int minimum = 0;
    int maximum = 100;
    int position = 0;
    int page = 0;
    int tick = 0;
    int buddy = 0;
};

class DialogWindow {
public:
    DialogWindow(const DialogResource& resource, VftDialogProc procedure);

    const std::string& caption() const { return caption_; }
    // Calls the dialog procedure; 0 once the window is finished.
    std::intptr_t send(unsigned message, std::uintptr_t wparam = 0, std::intptr_t lparam = 0);

    // The controls, as the dialog's code changes them.  Ids the template
    // lacks are ignored.
    bool hasItem(int id) const { return controls_.count(id) != 0; }
    // Sets a control's text; an edit control reports the change to the
    // dialog procedure at once, as the window system does.
    void setItemText(int id, const std::string& text);
    std::string itemText(int id) const;
    void checkRadioButton(int first, int last, int checked);
    bool isChecked(int id) const;
    void enableItem(int id, bool enabled);
    bool isEnabled(int id) const;
    void setFocus(int id);
    int focus() const { return focus_; }
    void repaint(int id);
    int repaints(int id) const;
    RangeState range(int id) const;
    void setRange(int id, const RangeState& state);
    // A message passed on to a control, which keeps what it got.
    void sendToItem(int id, unsigned message);
    std::vector<unsigned> itemMessages(int id) const;

    void setTimer(bool running);
    bool timerRunning() const { return timerRunning_; }
    int timerStarts() const { return timerStarts_; }

    void end(int result);
    bool ended() const { return ended_; }
    int result() const { return result_; }

    // The dialog procedure's own data, kept until the window goes.
    void setUserData(std::shared_ptr<void> data) { userData_ = std::move(data); }
    void* userData() const { return userData_.get(); }

    // What a user does: type a control's whole text, click a button, drag a
    // trackbar.  A disabled control takes nothing.
    void userType(int id, const std::string& text);
    void userClick(int id);
    void userScroll(int id, int position);

    // Detaches the dialog's code, so the window can outlive it.
    void detach();

private:
    struct Control {
        ControlKind kind = ControlKind::Label;
        std::string text;
        bool checked = false;
        bool enabled = true;
        int repaints = 0;
        RangeState range;
        std::vector<unsigned> messages;
    };
    Control* control(int id);
    const Control* control(int id) const;

    std::string caption_;
    VftDialogProc procedure_;
    std::map<int, Control> controls_;
    int focus_ = 0;
    bool timerRunning_ = false;
    int timerStarts_ = 0;
    bool ended_ = false;
    int result_ = 0;
    std::shared_ptr<void> userData_;
};

// One step of a user's script.
struct DialogEvent {
    enum class Kind { Type, Click, Scroll, SelectKey, Tick, ColourChange };
    Kind kind = Kind::Click;
    int id = 0;     // the control
    int value = 0;  // a trackbar position, a key index (-1: none)
    std::string text;
};

// Parses a script written "type:210:55;click:251;scroll:260:30;key:0;key:-1;
// tick;colour;ok;cancel" (ok and cancel click buttons 1 and 2); nothing, with
// `error` set, when a step is not understood.
std::optional<std::vector<DialogEvent>> parseDialogScript(const std::string& script,
                                                          std::string* error);

// What the user of the dialogs opened from now on does.  A dialog that is
// still open when its script ends is cancelled.
void setDialogScript(std::vector<DialogEvent> events);

// The last dialog that ran, as it was when it ended; nullptr before any.
std::shared_ptr<const DialogWindow> lastDialog();

// Runs dialog `resourceId` of `instance` modally with `procedure`, which
// gets `parameter` with its initialisation message; the dialog's result, or
// -1 when the module has no such dialog.
std::intptr_t dialogBoxParam(ModuleInstance instance, int resourceId, void* parent,
                             VftDialogProc procedure, std::intptr_t parameter);

}  // namespace platform::ulead
