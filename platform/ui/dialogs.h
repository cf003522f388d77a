#pragma once

#include <optional>
#include <string>

// Message boxes and common file dialogs behind one interface, so that tests
// answer them from a script and see what was shown.  Texts are UTF-8.
namespace platform::ui {

enum class BoxKind { Warning, Information, Question };

// A file dialog: `filter` is written "Label(*.a;*.b)|*.a;*.b", several
// pairs joined by '|'; `defaultExtension` may be a pattern list such as
// "*.asf;*.avi" and only its first extension is appended to a bare name.
struct FileDialogOptions {
    std::string title;
    std::string filter;
    std::string defaultExtension;
    std::string fileName;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A warning with one OK button.
    virtual void warning(const std::string& caption, const std::string& text) = 0;
    virtual void information(const std::string& caption, const std::string& text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool question(const std::string& caption, const std::string& text) = 0;

    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<std::string> openFile(const FileDialogOptions& options) = 0;
    virtual std::optional<std::string> saveFile(const FileDialogOptions& options) = 0;
    virtual std::optional<std::string> chooseFolder(const std::string& title) = 0;

    // The short system beep.
    virtual void beep() = 0;

    // Opens a file or an address with the desktop's default handler; false
    // when it could not be started.
    virtual bool openExternally(const std::string& fileOrUrl) = 0;
};

// The dialogs the application shows: the Qt ones unless a test installed others.
Dialogs& dialogs();

// Replaces the dialogs (nullptr: back to the Qt ones); returns the previous.
Dialogs* setDialogs(Dialogs* replacement);

// Appends the first extension of `defaultExtension` ("*.asf;*.avi" -> ".asf")
// to a file name that has none, as the save dialog does.
std::string withDefaultExtension(const std::string& fileName, const std::string& defaultExtension);

}  // namespace platform::ui
