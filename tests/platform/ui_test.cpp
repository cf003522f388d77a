/*
 * Checks the two places where tests can step in for a user: dialogs answered from a queue and keys
 * seen by a message hook. Answers are queued before the dialog that consumes them is asked for,
 * and the hook is installed before events are sent. The default extension rule used for saved
 * files is checked by itself.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/ui/message_hook.h"
#include "platform/ui/scripted_dialogs.h"

using namespace platform::ui;

TEST(ScriptedDialogs, RecordsBoxesAndAnswersFromTheQueue) {
    ScriptedDialogs script;
    script.answerQuestion(true);
    script.answerFile("/tmp/clip.avi");
    script.answerFile("/tmp/shot");
    dialogs().warning("", "注册表错误");
    EXPECT_TRUE(dialogs().question("注意", "删除?"));
    EXPECT_FALSE(dialogs().question("注意", "again?"));  // queue empty: No
    EXPECT_EQ(dialogs().openFile({"选择视频文件", "", "", ""}), "/tmp/clip.avi");
    // The pattern supplies the missing extension, so the queued "/tmp/shot" comes back as
    // "/tmp/shot.bmp".
    EXPECT_EQ(dialogs().saveFile({"保存图像", "", "*.bmp", ""}), "/tmp/shot.bmp");
    EXPECT_EQ(dialogs().openFile({}), std::nullopt);  // cancelled
    // One warning and two questions make three; file dialogs are recorded in a list of their own.
    ASSERT_EQ(script.boxes().size(), 3u);
    EXPECT_EQ(script.boxes()[0].kind, BoxKind::Warning);
    EXPECT_EQ(script.boxes()[0].text, "注册表错误");
    EXPECT_EQ(script.fileDialogs()[0].title, "选择视频文件");
}

TEST(DefaultExtension, AppliesTheFirstPatternToABareName) {
    EXPECT_EQ(withDefaultExtension("a", "*.asf;*.avi"), "a.asf");
    EXPECT_EQ(withDefaultExtension("a.avi", "*.asf"), "a.avi");
    EXPECT_EQ(withDefaultExtension("a", ""), "a");
}

TEST(MessageHook, SeesKeysBeforeTheFocusedControlAndCanHandleThem) {
    // QApplication keeps a reference to argc and uses argv, so both must outlive it.
    int argc = 1;
    char name[] = "ui_test";
    char* argv[] = {name};
    QApplication app(argc, argv);
    QWidget target;

    std::vector<Message> seen;
    setMessageHook([&](const Message& m) {
        seen.push_back(m);
        // True means the key is handled, so the two space events stop here while the letter is
        // passed on.
        return m.wParam == kVirtualKeySpace;
    });
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    // The last argument marks the release as auto-repeat, which the message must carry over.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QString(), true);
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&target, &press);
    QApplication::sendEvent(&target, &release);
    QApplication::sendEvent(&target, &letter);
    EXPECT_TRUE(press.isAccepted());

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].kind, Message::Kind::KeyDown);
    EXPECT_EQ(seen[0].lParam & kKeyReleaseBit, 0u);
    EXPECT_NE(seen[1].lParam & kKeyReleaseBit, 0u);
    EXPECT_TRUE(seen[1].autoRepeat);
    EXPECT_EQ(seen[2].wParam, static_cast<std::uint32_t>('A'));

    // The hook refers to the local list, so it is taken out before the test ends; with no hook, a
    // message counts as not handled.
    auto previous = setMessageHook({});
    EXPECT_TRUE(previous);
    EXPECT_FALSE(runMessageHook(seen[0]));
}
