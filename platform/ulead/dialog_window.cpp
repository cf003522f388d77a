/*
 * Runs a dialog in memory: it builds the controls from a template, lets the dialog procedure set
 * them up and then feeds it a scripted user's steps as window messages. A parsed script is stored
 * for later dialogs; dialogBoxParam copies it on opening, plays it and publishes the finished
 * window for lastDialog. Calls nest, since a step sends a message and the procedure may change
 * controls or end the window while handling it. One mutex guards the stored script and the last
 * window, but a window itself has no lock.
 */
#include "platform/ulead/dialog_window.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <sstream>

namespace platform::ulead {
namespace {

constexpr int kThumbPosition = 4;  // a trackbar's scroll code for a dragged thumb

std::mutex scriptLock;
std::vector<DialogEvent> script;             // under scriptLock
std::shared_ptr<const DialogWindow> latest;  // under scriptLock

// Leaves *value alone on failure; "12x" and an empty string are refused. The limit of 2^30 either
// way keeps the result inside int, and it also catches overflow, where strtol returns the end of
// long's range.
bool parseInt(const std::string& text, int* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    long parsed = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || parsed < -(1L << 30) || parsed > (1L << 30)) return false;
    *value = static_cast<int>(parsed);
    return true;
}

void play(DialogWindow& window, const DialogEvent& event) {
    switch (event.kind) {
        case DialogEvent::Kind::Type:
            window.userType(event.id, event.text);
            break;
        case DialogEvent::Kind::Click:
            window.userClick(event.id);
            break;
        case DialogEvent::Kind::Scroll:
            window.userScroll(event.id, event.value);
            break;
        case DialogEvent::Kind::SelectKey:
            // Goes straight to the procedure without the checks of userClick, and lparam carries
            // the key index where an ordinary click carries the control's id.
            window.send(kMsgCommand, commandParam(event.id, kClicked), event.value);
            break;
        case DialogEvent::Kind::Tick:
            window.send(kMsgTimer, 1, 0);
            break;
        case DialogEvent::Kind::ColourChange:
            window.send(kMsgSysColorChange);
            break;
    }
}

}  // namespace

DialogWindow::DialogWindow(const DialogResource& resource, VftDialogProc procedure)
    : caption_(resource.caption ? resource.caption : ""), procedure_(procedure) {
    for (const DialogItemResource& item : resource.items) {
        // Several items may share the id -1, so they cannot be addressed one by one and get no
        // entry. Among other ids, emplace keeps the first item when one occurs twice.
        if (item.id == -1) continue;
        Control control;
        control.kind = item.kind;
        control.text = item.text ? item.text : "";
        controls_.emplace(item.id, std::move(control));
    }
}

std::intptr_t DialogWindow::send(unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
    // Messages still arrive after end(); only detach() stops them, which is how an ended window
    // can receive its destroy message.
    return procedure_ ? procedure_(this, message, wparam, lparam) : 0;
}

DialogWindow::Control* DialogWindow::control(int id) {
    auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : &found->second;
}

const DialogWindow::Control* DialogWindow::control(int id) const {
    auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : &found->second;
}

void DialogWindow::setItemText(int id, const std::string& text) {
    Control* c = control(id);
    if (!c) return;
    c->text = text;
    // The text is stored before the notification, so a handler that reads the control gets the new
    // value. Unchanged text is reported too, so a handler that sets the same control must stop the
    // recursion itself.
    if (c->kind == ControlKind::Edit) send(kMsgCommand, commandParam(id, kEditChange), id);
}

std::string DialogWindow::itemText(int id) const {
    const Control* c = control(id);
    return c ? c->text : std::string();
}

void DialogWindow::checkRadioButton(int first, int last, int checked) {
    // With 10, 12 and 11, control 11 is checked while 10 and 12 are cleared. A `checked` id
    // outside the range clears the whole group.
    for (auto& [id, c] : controls_)
        if (id >= first && id <= last) c.checked = id == checked;
}

bool DialogWindow::isChecked(int id) const {
    const Control* c = control(id);
    return c && c->checked;
}

void DialogWindow::enableItem(int id, bool enabled) {
    if (Control* c = control(id)) c->enabled = enabled;
}

bool DialogWindow::isEnabled(int id) const {
    const Control* c = control(id);
    return c && c->enabled;
}

void DialogWindow::setFocus(int id) {
    if (hasItem(id)) focus_ = id;
}

void DialogWindow::repaint(int id) {
    if (Control* c = control(id)) ++c->repaints;
}

int DialogWindow::repaints(int id) const {
    const Control* c = control(id);
    return c ? c->repaints : 0;
}

RangeState DialogWindow::range(int id) const {
    const Control* c = control(id);
    return c ? c->range : RangeState{};
}

void DialogWindow::setRange(int id, const RangeState& state) {
    if (Control* c = control(id)) c->range = state;
}

void DialogWindow::sendToItem(int id, unsigned message) {
    if (Control* c = control(id)) c->messages.push_back(message);
}

std::vector<unsigned> DialogWindow::itemMessages(int id) const {
    const Control* c = control(id);
    return c ? c->messages : std::vector<unsigned>{};
}

void DialogWindow::setTimer(bool running) {
    // Only a change from stopped to running counts as a start, so restarting a running timer
    // leaves timerStarts_ as it is.
    if (running && !timerRunning_) ++timerStarts_;
    timerRunning_ = running;
}

// Only marks the window: the procedure carries on until it returns, and dialogBoxParam stops
// before the next step. A later call replaces the result.
void DialogWindow::end(int result) {
    ended_ = true;
    result_ = result;
}

void DialogWindow::userType(int id, const std::string& text) {
    const Control* c = control(id);
    if (c && c->enabled && c->kind == ControlKind::Edit) setItemText(id, text);
}

void DialogWindow::userClick(int id) {
    const Control* c = control(id);
    // The checked state is not touched here; a radio button changes only when the procedure calls
    // checkRadioButton.
    if (c && c->enabled && (c->kind == ControlKind::Button || c->kind == ControlKind::Radio))
        send(kMsgCommand, commandParam(id, kClicked), id);
}

void DialogWindow::userScroll(int id, int position) {
    Control* c = control(id);
    if (!c || !c->enabled || c->kind != ControlKind::Trackbar) return;
    // std::clamp requires an upper bound no lower than the lower one, so a maximum below the
    // minimum is raised to it. In a range of 0 to 100, a drag to 130 stores 100.
    c->range.position =
        std::clamp(position, c->range.minimum, std::max(c->range.minimum, c->range.maximum));
    // The position goes above the low 16 bits, which hold the scroll code: position 30 is sent as
    // 0x001E0004.
    send(kMsgHScroll, (static_cast<std::uintptr_t>(c->range.position) << 16) | kThumbPosition, id);
}

void DialogWindow::detach() {
    procedure_ = nullptr;
    // The data is let go now rather than with the window, because its deleter may belong to the
    // dialog's code.
    userData_.reset();
}

std::optional<std::vector<DialogEvent>> parseDialogScript(const std::string& text,
                                                          std::string* error) {
    std::vector<DialogEvent> events;
    std::istringstream steps(text);
    for (std::string step; std::getline(steps, step, ';');) {
        if (step.empty()) continue;
        std::vector<std::string> parts;
        std::istringstream fields(step);
        for (std::string field; std::getline(fields, field, ':');) parts.push_back(field);
        // getline yields no field after a final ':', so "type:210:" splits into two parts. The
        // added empty part makes it a valid step that empties the control's text.
        if (step.back() == ':') parts.emplace_back();
        DialogEvent event;
        bool understood = false;
        const std::string& verb = parts[0];
        if (verb == "ok" || verb == "cancel") {
            // The event keeps its default kind, Click, so only the button's id has to be set.
            event.id = verb == "ok" ? kOk : kCancel;
            understood = parts.size() == 1;
        } else if (verb == "click") {
            understood = parts.size() == 2 && parseInt(parts[1], &event.id);
        } else if (verb == "type") {
            event.kind = DialogEvent::Kind::Type;
            understood = parts.size() == 3 && parseInt(parts[1], &event.id);
            if (understood) event.text = parts[2];
        } else if (verb == "scroll") {
            event.kind = DialogEvent::Kind::Scroll;
            understood = parts.size() == 3 && parseInt(parts[1], &event.id) &&
                         parseInt(parts[2], &event.value);
        } else if (verb == "key") {
            event.kind = DialogEvent::Kind::SelectKey;
            event.id = 230;
            understood = parts.size() == 2 && parseInt(parts[1], &event.value);
        } else if (verb == "tick" || verb == "colour") {
            event.kind = verb == "tick" ? DialogEvent::Kind::Tick : DialogEvent::Kind::ColourChange;
            understood = parts.size() == 1;
        }
        if (!understood) {
            if (error) *error = "a dialog step is not understood: " + step;
            return std::nullopt;
        }
        events.push_back(std::move(event));
    }
    return events;
}

void setDialogScript(std::vector<DialogEvent> events) {
    std::lock_guard guard(scriptLock);
    script = std::move(events);
}

std::shared_ptr<const DialogWindow> lastDialog() {
    std::lock_guard guard(scriptLock);
    return latest;
}

std::intptr_t dialogBoxParam(ModuleInstance instance, int resourceId, void*,
                             VftDialogProc procedure, std::intptr_t parameter) {
    const DialogResource* resource = findDialog(instance, resourceId);
    if (!resource || !procedure) return -1;
    std::vector<DialogEvent> events;
    {
        std::lock_guard guard(scriptLock);
        // Copying lets the lock go before the procedure runs; the procedure may open another
        // dialog or call lastDialog, which take the same lock. A nested dialog plays the same
        // script from its first step.
        events = script;
    }
    auto window = std::make_shared<DialogWindow>(*resource, procedure);
    window->send(kMsgInitDialog, 0, parameter);
    for (const DialogEvent& event : events) {
        // Also covers a procedure that ends the dialog while handling its initialisation.
        if (window->ended()) break;
        play(*window, event);
    }
    // Cancel is clicked first so that the procedure can react to it. If the button is absent or
    // disabled, or the procedure does not end the dialog, the next line ends it with the same
    // result.
    if (!window->ended()) window->userClick(kCancel);
    if (!window->ended()) window->end(kCancel);
    // Must come before detach(), after which the procedure can no longer be reached. The window is
    // published last, once its code has been cut off.
    window->send(kMsgDestroy);
    window->detach();
    std::lock_guard guard(scriptLock);
    latest = window;
    return window->result();
}

}  // namespace platform::ulead
