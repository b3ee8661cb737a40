// VARDOSA: kinetic energy of a projectile in kilogram-metres.
#include "Application.h"
#include "Form1Widget.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ui::qt::describeApplication();
    QTranslator italian; // in force for as long as it lives: all of main
    ui::qt::installItalianTranslation(italian);
    ui::qt::Form1Widget window;
    window.show();
    return app.exec();
}
