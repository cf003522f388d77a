/*
 * Drives the subtitle file chooser with prepared files, a prepared registry key and a scripted
 * file dialog, then compares the stored value, the label and the warnings. The form reads the
 * registry when it is constructed, so each case sets up the key first, then creates the form, and
 * queues the dialog's answer before calling the button handler. Both tests loop over tables and
 * share one sandbox, so each round begins by clearing what the last one left.
 */
#include "tools/chooser/chooser_form.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <fstream>
#include <optional>
#include <vector>

#include "platform/registry/registry.h"
#include "tests/support/editor_fixture.h"

namespace {

const std::string kPrefix = "当前Ulead字幕文件为： ";

class ChooserTest : public EditorSandbox {
protected:
    void createFiles(const std::vector<std::string>& names) {
        for (const auto& name : names) std::ofstream(folder() / name) << "x";
    }
    // Without a value the key is created empty, which is a different state from having no key at
    // all; the form must cope with both.
    void createKey(std::optional<std::string> value) {
        auto key = platform::registry::createKey("\\Software\\Velluminar");
        ASSERT_TRUE(key);
        if (value) {
            ASSERT_TRUE(key->writeString("ForUleadTiTleFile", *value));
        }
    }
    // Gives nothing when the key is missing, so the no-key case can be compared in the same way as
    // the others.
    std::optional<std::string> stored() const {
        auto key = platform::registry::openKey("\\Software\\Velluminar");
        if (!key) return std::nullopt;
        return key->readString("ForUleadTiTleFile");
    }
    std::string in(const std::string& name) const { return (folder() / name).string(); }
};

TEST_F(ChooserTest, FormCreateShowsTheStoredChoice) {
    const struct {
        bool key;
        std::optional<std::string> value;
        std::string label;
    } cases[] = {{true, "/videos/song", kPrefix + "/videos/song"},
                 {true, std::nullopt, kPrefix},
                 {false, std::nullopt, kPrefix}};
    for (const auto& c : cases) {
        // Deleting the parent removes the key of the previous case, so the case without a key
        // really starts without one.
        platform::registry::deleteKey("\\Software");
        if (c.key) createKey(c.value);
        TMian form;
        EXPECT_EQ(form.Label1->text().toStdString(), c.label);
        EXPECT_EQ(form.windowTitle().toStdString(), "为Ulead视频软件选择字幕文件");
        // Can fail only in the case without a key: showing the form must not create it.
        EXPECT_FALSE(platform::registry::keyExists("\\Software\\Velluminar") && !c.key);
    }
}

// Files present x choice x key present -> the stored value, the label and
// what the user is told.
TEST_F(ChooserTest, StoresOnlyAValidChoiceIntoAnExistingKey) {
    const std::string previous = "/videos/old";
    const struct {
        const char* name;
        std::vector<std::string> files;
        std::optional<std::string> chosen;  // nothing: Cancel
        bool key;
        // A name relative to the test folder, except previous, which is compared as it stands. A
        // valid choice is stored without its extension: picking a.Fyx stores the folder's path
        // followed by a.
        std::optional<std::string> value;  // stored afterwards
        // Empty means the label must stay as it was before the click. Otherwise it shows the
        // extension in its standard spelling, so a.LOG appears as a.Log.
        std::string label;                 // shown afterwards
        const char* told;                  // warning shown, or nullptr
    } cases[] = {
        {"complete document", {"a.FYX", "a.QVT", "a.PIC"}, "a.FYX", true, "a", "a.FYX", nullptr},
        {"lower-case extensions",
         {"a.fyx", "a.qvt", "a.pic"},
         "a.fyx",
         true,
         "a",
         "a.FYX",
         nullptr},
        {"mixed-case choice", {"a.FYX", "a.Qvt", "a.pic"}, "a.Fyx", true, "a", "a.FYX", nullptr},
        {"the logo alone suffices", {"a.FYX", "a.Log"}, "a.Log", true, "a", "a.Log", nullptr},
        {"upper-case logo", {"a.LOG"}, "a.LOG", true, "a", "a.Log", nullptr},
        {"incomplete without logo",
         {"a.FYX", "a.QVT"},
         "a.FYX",
         true,
         previous,
         "",
         "该字幕文件已被破坏！"},
        {"incomplete without index",
         {"a.FYX", "a.PIC"},
         "a.FYX",
         true,
         previous,
         "",
         "该字幕文件已被破坏！"},
        {"a logo beside an index and pictures without a listing",
         {"a.QVT", "a.PIC", "a.Log"},
         "a.Log",
         true,
         "a",
         "a.Log",
         nullptr},
        {"cancelled", {"a.FYX", "a.QVT", "a.PIC"}, std::nullopt, true, previous, "", nullptr},
        {"no key",
         {"a.FYX", "a.QVT", "a.PIC"},
         "a.FYX",
         false,
         std::nullopt,
         "",
         "注册表中没有\\Software\\Velluminar，所选字幕文件未被保存！"},
    };
    for (const auto& c : cases) {
        // Files left from the last case could complete a document that this case needs incomplete.
        // registry.ini is spared because it shares the folder.
        for (const auto& entry : std::filesystem::directory_iterator(folder()))
            if (entry.is_regular_file() && entry.path().filename() != "registry.ini")
                std::filesystem::remove(entry.path());
        platform::registry::deleteKey("\\Software");
        if (c.key) createKey(previous);
        createFiles(c.files);
        // Boxes and file dialogs are counted per case, so the records of earlier cases must go.
        dialogs.clear();
        TMian form;
        const std::string before = form.Label1->text().toStdString();
        // No answer stands for Cancel, which must leave the value and the label alone without any
        // warning.
        dialogs.answerFile(c.chosen ? std::optional<std::string>(in(*c.chosen)) : std::nullopt);
        form.Button1Click();

        ASSERT_EQ(dialogs.fileDialogs().size(), 1u) << c.name;
        const auto& dialog = dialogs.fileDialogs()[0];
        EXPECT_EQ(dialog.title, "选择字幕文件");
        EXPECT_EQ(dialog.filter, "字幕文件(*.FYX;*.Log)|*.FYX;*.Log");
        EXPECT_EQ(dialog.defaultExtension, "*.FYX;*.Log");
        EXPECT_EQ(dialog.fileName, "");

        // Tells a newly stored name, which still needs the folder in front, from the old value and
        // from no value at all.
        const bool changed = c.value && *c.value != previous;
        EXPECT_EQ(stored(), changed ? std::optional<std::string>(in(*c.value)) : c.value) << c.name;
        EXPECT_EQ(form.Label1->text().toStdString(),
                  c.label.empty() ? before : kPrefix + in(c.label))
            << c.name;
        // The number of boxes is asserted before the first is read, so a missing warning ends the
        // test instead of indexing an empty list.
        if (c.told) {
            ASSERT_EQ(dialogs.boxes().size(), 1u) << c.name;
            EXPECT_EQ(dialogs.boxes()[0].text, c.told) << c.name;
        } else {
            EXPECT_TRUE(dialogs.boxes().empty()) << c.name;
        }
        // The click must neither create a missing key nor remove an existing one.
        EXPECT_EQ(platform::registry::keyExists("\\Software\\Velluminar"), c.key) << c.name;
    }
}

}  // namespace
