// The overlay program: the lyric overlay's own small executable, installed beside `sonvia`. It
// links only the overlay, the lyric model, the kit and the core (no player, no database pages), so
// it starts fast and stays small; the main program starts it as "overlayzq <port>".

#include "kit/kit_env.h"
#include "overlay/barrage_process.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sonvia"));
    QApplication::setApplicationDisplayName(QStringLiteral("Sonvia"));
    MyKit_c::init();
    return BarrageProcess_c::run(QApplication::arguments().mid(1));
}
