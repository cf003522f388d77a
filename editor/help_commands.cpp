// The About, help and update-page commands.
#include <filesystem>

#include "editor/about_form.h"
#include "editor/main_window.h"
#include "platform/module/module.h"
#include "platform/ui/dialogs.h"

void TMain::CopyRightClick() {
    // exec returns only when the dialog is closed, so the form can live on the stack.
    TBTForm about;
    about.exec();
}

void TMain::N14Click() {
    const std::filesystem::path help = platform::module::executableFolder() / "VelluminarHlp.Chm";
    // With the error_code a failed query returns false instead of throwing, so it ends in the same
    // warning as a missing file.
    std::error_code error;
    if (!std::filesystem::is_regular_file(help, error) ||
        !platform::ui::dialogs().openExternally(help.string()))
        platform::ui::dialogs().warning("注意", "帮助正在建设中,请梢后访问!");
}

void TMain::N15Click() {
    const std::string address = VELLUMINAR_UPDATE_URL;
    if (!address.empty()) platform::ui::dialogs().openExternally(address);
}
