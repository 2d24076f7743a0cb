// Build-time tool: renders the application's SVG icon as square PNGs for the hicolor theme.
// Usage: sonvia-render-icon <in.svg> <out-dir> <size>...  writes <out-dir>/<size>/sonvia.png

#include <QDir>
#include <QStringList>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char **argv)
{
    // Raster painting of paths needs no application object (and so no display or runtime folder).
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: %s <in.svg> <out-dir> <size>...\n", argv[0]);
        return 2;
    }
    QSvgRenderer svg(args.at(1));
    if (!svg.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    for (qsizetype i = 3; i < args.size(); ++i) {
        const int side = args.at(i).toInt();
        if (side <= 0)
            return 2;
        QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p);
        p.end();
        const QString dir = args.at(2) + u'/' + args.at(i);
        if (!QDir().mkpath(dir) || !img.save(dir + QStringLiteral("/sonvia.png"))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
