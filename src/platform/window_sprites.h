#pragma once
// Pictures kept by the X server and drawn by it straight onto a translucent window (X Render):
// a frame is a few small requests, without painting or sending pixels and without waiting for
// the server. Made only for a window with an alpha channel on Qt's xcb platform; elsewhere
// (offscreen, Wayland, no Render) there is none and the caller paints as usual.
//
//   auto sprites = PlatformWindowSprites_c::forWindow(widget);
//   auto picture = sprites->upload(image);          // premultiplied ARGB32, once
//   sprites->frame(clear, {{picture, image.rect(), QPoint(10, 20), 1.0}});

#include <QImage>
#include <QList>
#include <QRegion>

#include <memory>

class QWidget;

class PlatformWindowSprites_c
{
public:
    // A picture on the server; it is freed when the last handle goes.
    using Picture = std::shared_ptr<const quint32>;

    struct Draw_c
    {
        Picture picture;
        QRect source;    // the part of the picture drawn
        QPoint at;       // where its top-left lands in the window
        double opacity = 1;
    };

    // Null when the window's display is not X11 with Render or the window has no alpha channel.
    static std::unique_ptr<PlatformWindowSprites_c> forWindow(QWidget *window);
    ~PlatformWindowSprites_c();

    // The native window the frames go to (a window made again needs a new instance).
    quint32 windowId() const;
    // Keeps `image` on the server (converted to premultiplied ARGB32); null when it is empty.
    Picture upload(const QImage &image);
    // One frame: `clear` becomes transparent, then each draw goes over it in order.
    void frame(const QRegion &clear, const QList<Draw_c> &draws);

private:
    struct Impl;
    explicit PlatformWindowSprites_c(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> d;
};
