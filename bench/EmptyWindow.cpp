// The reference for the window's start: a Qt program that shows an empty
// window of the main window's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(872, 670);
    window.show();
    return app.exec();
}
