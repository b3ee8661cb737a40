// VARDOSA: kinetic energy of a projectile in kilogram-metres.
#include "Form1.h"
#include "Application.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ui::describeApplication();
    ui::loadItalianTranslation();
    ui::Form1 window;
    window.show();
    return app.exec();
}
