// VARDOSA: kinetic energy of a projectile in kilogram-metres.
#include "Form1.h"
#include "FontWarmUp.h"
#include "application.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    const ui::FontWarmUp fontWarmUp; // before the display connection it overlaps
    QApplication app(argc, argv);
    ui::describeApplication();
    Form1 window;
    window.show();
    return app.exec();
}
