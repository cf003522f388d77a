// Pickwenna: records which title document the Ulead side is to use.
#include <QApplication>

#include "tools/chooser/chooser_form.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    TMian form;
    form.show();
    return application.exec();
}
