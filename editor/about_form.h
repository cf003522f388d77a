#pragma once

#include <QDialog>

// The About box: one picture.
class TBTForm : public QDialog {
public:
    TBTForm();
};
