#include "platform/ui/message_hook.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>

namespace platform::ui {
namespace {

MessageHook currentHook;

std::uint32_t virtualKey(int qtKey) {
    if (qtKey == Qt::Key_Space) return kVirtualKeySpace;
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return static_cast<std::uint32_t>(qtKey);  // same codes as the virtual keys
    switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        default:
            return 0;
    }
}

// Sees key events once, when they are first delivered: Qt passes an ignored
// key event on to the parent widgets through the same filter again.
class HookFilter : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return QObject::eventFilter(receiver, event);
        auto* key = static_cast<QKeyEvent*>(event);
        Seen seen{key->timestamp(), key->type(), key->key(), key->isAutoRepeat()};
        if (seen == last_) return false;
        last_ = seen;

        bool release = event->type() == QEvent::KeyRelease;
        Message message{release ? Message::Kind::KeyUp : Message::Kind::KeyDown,
                        virtualKey(key->key()),
                        (release ? kKeyReleaseBit : 0u) | (release ? 0x40000000u : 0u) | 1u,
                        key->isAutoRepeat()};
        return runMessageHook(message);
    }

private:
    struct Seen {
        quint64 timestamp = 0;
        QEvent::Type type = QEvent::None;
        int key = 0;
        bool autoRepeat = false;
        bool operator==(const Seen&) const = default;
    };
    Seen last_;
};

void ensureFilterInstalled() {
    // The filter lives with the application object; a new application (as
    // in tests) gets a new filter.
    static QPointer<HookFilter> filter;
    if (filter || !QCoreApplication::instance()) return;
    filter = new HookFilter;
    filter->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

}  // namespace

MessageHook setMessageHook(MessageHook hook) {
    ensureFilterInstalled();
    MessageHook previous = std::move(currentHook);
    currentHook = std::move(hook);
    return previous;
}

bool runMessageHook(const Message& message) { return currentHook ? currentHook(message) : false; }

}  // namespace platform::ui
