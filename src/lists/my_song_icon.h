#pragma once
// MySongIcon: the square cover of a song in lists and pages. It crops the image to its box with
// rounded corners, dims it at night like other pictures, and shows the "songIcon" picture while
// there is no image or the image cannot be read. Decoded covers are kept in one process-wide
// cache by file and size; a list of many songs asks its icons to leave that cache when they go.

#ifndef Q_MOC_RUN
#include "core/media_src/my_src.h"
#include "core/stream.h"
#include "data/song_entity.h"
#endif

#include <QImage>
#include <QWidget>

#include <optional>

struct MySongIconOptions_c
{
    std::optional<MySrcImage_c> icon; // default: the song's icon
    std::optional<QString> animationTag;
    double borderRadius = 0; // design units
    bool clearMemoryCacheWhenDispose = false;
    bool enableCache = true;
    bool showDefStyle = false;
};

class MySongIcon : public QWidget
{
    Q_OBJECT
public:
    using Options = MySongIconOptions_c;
    MySongIcon(const SongEntity_c &song, double width, double height, Options options = {}, QWidget *parent = nullptr);
    ~MySongIcon() override;

    const MySrcImage_c icon;
    const Options options;
    const double boxW;
    const double boxH;

    // "song_icon_<tag><source text>", or none when either is missing.
    static std::optional<QString> getAnimationTag(const std::optional<QString> &tag, const std::optional<MySrcImage_c> &src);
    std::optional<QString> buildAnimationTag(const std::optional<QString> &tag) const { return getAnimationTag(tag, icon); }

    // The file that holds an image source, or none (remote or unknown sources).
    static std::optional<QString> localFileOf(const MySrcImage_c &src);
    // The decoded image (scaled to cover `px`), from the cache or the file; null when unreadable.
    static QImage loadCover(const QString &file, QSize px, bool useCache = true);
    static void dropFromCache(const QString &file);
    static int cacheCount();
    // The picture shown without an image.
    static QString placeholderPath();
    // Paints the placeholder into `box` with corner radius `radiusPx`.
    static void paintPlaceholder(QPainter &p, const QRectF &box, double radiusPx);

    bool hasImage() const { return !m_image.isNull(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void ensureLoaded();
    bool m_loaded = false;
    // While the cover is not written yet (the background cover pass): a look again at each step.
    StreamzqSubscription_c m_coverPass;
    std::optional<QString> m_file;
    QImage m_image;
};
