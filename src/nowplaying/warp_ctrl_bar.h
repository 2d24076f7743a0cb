#pragma once
// The control bar of the now-playing screen: menu, previous, play or pause, next and the
// favourite heart; its height follows the immersion flag.

#include "core/stream.h"
#include "data/playlist_entity.h"

#include <QMap>
#include <QWidget>

class _MusicWarpCtrlBar : public QWidget
{
    Q_OBJECT
public:
    explicit _MusicWarpCtrlBar(bool column, QWidget *parent = nullptr);
    ~_MusicWarpCtrlBar() override;

    // The bar's height in design units times `unit` (r(1)) for the usable window height h.
    static double barHeight(bool immersionOn, bool hidden, bool column, double h, double unit);
    // The song is a favourite when its first audio source's key is in the favourites map.
    static bool isFavorite(const SongEntity_c &song, const QMap<QString, bool> &favoriteKeys);
    // The playing list follows a favourite change when it is the favourites list.
    static bool followFavorite(PlaylistEntity_c &current, qint64 favoritePid, const SongEntity_c &song, bool removed);

    bool contentShown() const;
    // Button centres (tests tap them): 0 menu, 1 previous, 2 play, 3 next, 4 heart.
    QRectF buttonRect(int i) const;
    // Taps the heart (what a click on it does).
    void tapHeart();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    QSize sizeHint() const override;

private:
    void relayout();
    bool m_column;
    bool m_busy = false;
    StreamzqSubscriptions_c m_subs;
};
