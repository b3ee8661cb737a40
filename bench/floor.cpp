// The toolkit's floor for start-up: the smallest Qt Widgets program with a
// window of VARDOSA's size, started with the same settings.
#include "startup.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    ui::tuneStartup();
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.setFixedSize(347, 216);
    window.show();
    return app.exec();
}
