#pragma once

// Drives modal windows from a test.

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

namespace test_support {

// Steps run one by one on the modal window that is active; a step answers
// true when it has done its part.  Clicks that open a window of their own
// are posted, so that the window runs from the event loop and the script
// goes on inside it.  A script that cannot go on closes every window, so a
// broken dialog fails the test instead of hanging it.
class ModalScript {
public:
    using Step = std::function<bool(QWidget* modal)>;

    void add(Step step) { steps_.push_back(std::move(step)); }
    bool finished() const { return steps_.empty(); }

    void start() {
        timer_ = std::make_unique<QTimer>();
        timer_->setInterval(5);
        QObject::connect(timer_.get(), &QTimer::timeout, [this] { poll(); });
        timer_->start();
    }

private:
    void poll() {
        if (steps_.empty()) {
            timer_->stop();
            return;
        }
        if (++polls_ > 4000) {  // the dialog is stuck
            steps_.clear();
            while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && steps_.front()(modal)) steps_.pop_front();
    }

    std::deque<Step> steps_;
    std::unique_ptr<QTimer> timer_;
    int polls_ = 0;
};

inline bool isCaptionForm(QWidget* w) { return w->objectName() == "CaptionForm"; }
inline bool isFontDialog(QWidget* w) {
    return !isCaptionForm(w) && w->findChild<QPushButton*>("btnOK") != nullptr;
}

// Clicks an enabled button of the caption form; `later` posts the click.
inline ModalScript::Step click(const char* name, bool later = false) {
    return [name, later](QWidget* w) {
        if (!isCaptionForm(w)) return false;
        auto* b = w->findChild<QPushButton*>(name);
        if (!b || !b->isEnabled()) return false;
        if (later)
            QTimer::singleShot(0, b, [b] { b->click(); });
        else
            b->click();
        return true;
    };
}

inline ModalScript::Step acceptFontDialog() {
    return [](QWidget* w) {
        if (!isFontDialog(w)) return false;
        w->findChild<QPushButton*>("btnOK")->click();
        return true;
    };
}

inline ModalScript::Step onForm(std::function<void(QWidget*)> action) {
    return [action](QWidget* w) {
        if (!isCaptionForm(w)) return false;
        action(w);
        return true;
    };
}

// A mouse button released at `at` over the picture of the full-size
// preview, which is then closed; `look` sees the preview first.
inline ModalScript::Step releaseOnFullSizePreview(QPointF at, Qt::MouseButton button,
                                                  std::function<void(QWidget*)> look = {}) {
    return [at, button, look](QWidget* w) {
        if (w->objectName() != "ImageForm") return false;
        if (look) look(w);
        QWidget* picture = w->findChild<QWidget*>("Image1");
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, button, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(picture, &release);
        w->close();
        return true;
    };
}

}  // namespace test_support
