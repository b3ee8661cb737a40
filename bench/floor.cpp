// The toolkit's floors for start-up: the smallest Qt Widgets program with a
// window of VARDOSA's size (startup_floor), the same window with one line
// of text (startup_floor_text), which is what drawing any text at all costs,
// and with one control of each kind VARDOSA shows, a field, a button and a
// label, at their places (startup_floor_controls).

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.setFixedSize(347, 216);
#if defined(FLOOR_WITH_TEXT) || defined(FLOOR_WITH_CONTROLS)
    QLabel text(QStringLiteral("VARDOSA ESPRESSA IN Kilogrametri"), &window);
    text.move(8, 144);
#endif
#if defined(FLOOR_WITH_CONTROLS)
    QLineEdit field(&window);
    field.setGeometry(8, 64, 121, 25);
    QPushButton button(QStringLiteral("CALCOLA"), &window);
    button.setGeometry(240, 168, 73, 41);
    button.setFocus();
#endif
    window.show();
    return app.exec();
}
