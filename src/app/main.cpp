#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sonvia"));
    QMainWindow window;
    window.resize(960, 540);
    window.setWindowTitle(QStringLiteral("Sonvia"));
    window.show();
    return QApplication::exec();
}
