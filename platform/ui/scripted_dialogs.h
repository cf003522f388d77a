/*
 * Takes the place of real dialogs by recording what the program shows and replaying answers queued
 * beforehand. A test constructs the object, queues its answers, runs the code under test and then
 * reads the records. Nested instances must be destroyed in reverse order of creation, because each
 * one puts back the implementation it replaced. The open, save and folder choosers draw on one
 * answer queue, so answers must be queued in the order in which the choosers will open.
 */
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/dialogs.h"

namespace platform::ui {

// Dialogs for tests: every box and file dialog is recorded, questions and
// file dialogs are answered from queues (an empty queue answers No / Cancel).
// Installs itself for its lifetime.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        BoxKind kind;
        std::string caption;
        std::string text;
    };

    // The replaced implementation must outlive this object, as the destructor installs it again.
    ScriptedDialogs() : previous_(setDialogs(this)) {}
    ~ScriptedDialogs() override { setDialogs(previous_); }
    // A copy's destructor would reinstall previous_ while the original is still meant to be in
    // place.
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // Answers, taken in order.
    void answerQuestion(bool yes) { questionAnswers_.push_back(yes); }
    void answerFile(std::optional<std::string> path) { fileAnswers_.push_back(std::move(path)); }

    const std::vector<Shown>& boxes() const { return boxes_; }
    const std::vector<FileDialogOptions>& fileDialogs() const { return fileDialogs_; }
    int beeps() const { return beeps_; }
    // Queued answers, the opened() list and the beep count survive a clear.
    void clear() {
        boxes_.clear();
        fileDialogs_.clear();
    }

    void warning(const std::string& caption, const std::string& text) override {
        boxes_.push_back({BoxKind::Warning, caption, text});
    }
    void information(const std::string& caption, const std::string& text) override {
        boxes_.push_back({BoxKind::Information, caption, text});
    }
    bool question(const std::string& caption, const std::string& text) override {
        boxes_.push_back({BoxKind::Question, caption, text});
        if (questionAnswers_.empty()) return false;
        bool yes = questionAnswers_.front();
        questionAnswers_.pop_front();
        return yes;
    }
    std::optional<std::string> openFile(const FileDialogOptions& options) override {
        return nextFile(options);
    }
    std::optional<std::string> saveFile(const FileDialogOptions& options) override {
        auto path = nextFile(options);
        // A scripted path gets its default extension just as a chosen one does in QtDialogs, so
        // both report the same final name.
        if (path) return withDefaultExtension(*path, options.defaultExtension);
        return path;
    }
    std::optional<std::string> chooseFolder(const std::string& title) override {
        // Folder requests are recorded among the file dialogs, with the other options empty.
        return nextFile({title, "", "", ""});
    }
    void beep() override { ++beeps_; }
    bool openExternally(const std::string& fileOrUrl) override {
        opened_.push_back(fileOrUrl);
        return openSucceeds_;
    }
    void setOpenSucceeds(bool succeeds) { openSucceeds_ = succeeds; }
    const std::vector<std::string>& opened() const { return opened_; }

private:
    std::optional<std::string> nextFile(const FileDialogOptions& options) {
        fileDialogs_.push_back(options);
        // The request is recorded before the queue is checked, so an unanswered chooser still
        // appears in fileDialogs().
        if (fileAnswers_.empty()) return std::nullopt;
        auto path = std::move(fileAnswers_.front());
        fileAnswers_.pop_front();
        return path;
    }

    Dialogs* previous_;
    std::vector<Shown> boxes_;
    std::vector<FileDialogOptions> fileDialogs_;
    std::deque<bool> questionAnswers_;
    std::deque<std::optional<std::string>> fileAnswers_;
    std::vector<std::string> opened_;
    bool openSucceeds_ = true;
    int beeps_ = 0;
};

}  // namespace platform::ui
