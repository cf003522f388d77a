#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// Pickwenna's one window: the title document the Ulead side is to use, and
// the button that chooses another.
class TMian : public QWidget {
public:
    TMian();  // FormCreate: shows the stored choice

    void Button1Click();

    QLabel* Label1;
    QPushButton* Button1;
};
