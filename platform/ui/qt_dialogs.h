/*
 * Declares the Qt Widgets implementation of the Dialogs interface. It adds no state of its own,
 * and its members need a running QApplication, since the boxes and choosers they open are widgets.
 */
#pragma once

#include "platform/ui/dialogs.h"

namespace platform::ui {

// The dialogs of the desktop, on Qt Widgets.
class QtDialogs : public Dialogs {
public:
    void warning(const std::string& caption, const std::string& text) override;
    void information(const std::string& caption, const std::string& text) override;
    bool question(const std::string& caption, const std::string& text) override;
    std::optional<std::string> openFile(const FileDialogOptions& options) override;
    std::optional<std::string> saveFile(const FileDialogOptions& options) override;
    std::optional<std::string> chooseFolder(const std::string& title) override;
    void beep() override;
    bool openExternally(const std::string& fileOrUrl) override;
};

}  // namespace platform::ui
