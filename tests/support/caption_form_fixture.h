#pragma once

// A caption plug-in's dialog as the user sees it, on a state fixture `Base`
// whose `state_.params` offer the editor's frame: the form made with those
// parameters, its controls by object name, and a script on its modal
// windows.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/support/modal_script.h"

namespace test_support {

template <typename Form, typename Base>
class CaptionFormTest : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        makeForm();
    }

    // A new form on the fixture's frame as it stands.
    void makeForm() {
        form_ = std::make_unique<Form>();
        form_->state().params = this->state_.params;
    }

    template <typename W>
    W* child(const char* name) {
        W* w = form_->template findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Shows the form, runs `steps` on it and cancels.
    void run(std::function<void(QWidget*)> steps) {
        script_.add(onForm(std::move(steps)));
        script_.add(click("btn_Cancel"));
        script_.start();
        form_->exec();
        EXPECT_TRUE(script_.finished());
    }

    std::unique_ptr<Form> form_;
    ModalScript script_;
};

}  // namespace test_support
