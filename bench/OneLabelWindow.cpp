// A second reference for the window's start: the empty window of
// EmptyWindow.cpp with one label of text. Any window with text pays this
// before it is mapped and the empty window does not: Qt's font database, a
// font engine, and the accessibility bridge, which the first text starts
// and which connects to the session bus.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(872, 670);
    QLabel label(QStringLiteral("Close"), &window);
    label.adjustSize();
    window.show();
    return app.exec();
}
