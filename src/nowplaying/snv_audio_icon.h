#pragma once
// SnvAudioIcon: the picture of the audio store's icon, the image view of every cover. An empty
// or unreadable source shows the built-in "musicIcon" picture and starts the current song's
// one-time cover extraction. A WebDAV cover's picture source is resolved once per icon and kept
// for every cover view (a source that resolves after the icon changed is not kept).

#include "kit/rx_controller.h"
#include "shell/my_image.h"

class SnvAudioIcon : public MyImage
{
    Q_OBJECT
public:
    // side in pixels; a circle, else a square with the corner radius (pixels).
    SnvAudioIcon(std::optional<MySrcImage_c> src, double side, bool circle, double borderRadius,
                 QWidget *parent = nullptr);

    // Starts the extraction and returns the built-in picture.
    static QWidget *defErrorBuild(const std::optional<MySrcImage_c> &src);
    // The built-in "musicIcon" picture on the image background.
    static QWidget *defSvgBuild();

    // The resolved picture source of the current WebDAV icon and the hash of the source it is
    // resolved for; a new icon of the audio store clears both.
    struct CacheImage_c
    {
        MyAvailableObj_c<MyImageProvider_c> obj;
        size_t hash = 0;
    };
    static CacheImage_c &cacheImageObj();
    // The audio store's icon counter this view was built for.
    int iconKey() const { return m_key; }

private:
    void startCover();
    int m_key;
};
