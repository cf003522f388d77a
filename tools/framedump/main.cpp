// Stillmara: a video file to a numbered sequence of 24-bit BMP files.
#include <QApplication>

#include "tools/framedump/converter_form.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    TForm1 form;
    form.show();
    return application.exec();
}
