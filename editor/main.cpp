// Orlenta, the title editor: the splash while the main window initialises,
// then the message loop.
#include <QApplication>

#include <memory>

#include "editor/font_substitutes.h"
#include "editor/main_window.h"
#include "editor/show_form.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The name, not a display name: the toolkit appends a display name to
    // every window caption, and the main window's caption stands as it is.
    QApplication::setApplicationName(QStringLiteral("Velluminar"));
    installChineseFontSubstitutes();

    auto splash = std::make_unique<TShowForm>();
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    TMain main;
    main.show();
    splash.reset();  // gone as soon as the main window exists

    return application.exec();
}
