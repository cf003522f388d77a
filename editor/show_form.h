#pragma once

#include <QWidget>

class QLabel;

// The borderless splash window, shaped from its picture.
class TShowForm : public QWidget {
public:
    TShowForm();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    QLabel* Image1;
};
