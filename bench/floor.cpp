// The toolkit's floors for start-up: the smallest Qt Widgets program with a
// window of VARDOSA's size (startup_floor), and the same window with one line
// of text (startup_floor_text), which is what drawing any text at all costs.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.setFixedSize(347, 216);
#if defined(FLOOR_WITH_TEXT)
    QLabel text(QStringLiteral("VARDOSA ESPRESSA IN Kilogrametri"), &window);
    text.move(8, 144);
#endif
    window.show();
    return app.exec();
}
