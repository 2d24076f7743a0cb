#pragma once
// The control bar of the now-playing screen: menu, previous, play or pause, next and the
// favourite heart; its height follows the immersion flag.

#include "core/stream.h"
#include "data/playlist_entity.h"

#include "kit/ticker.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

class MusicPlayButton;
class QVariantAnimation;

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
    // The height the bar goes to, and whether it is on its way there.
    int targetHeight() const { return m_target; }
    bool isAnimating() const;
    // The heart's cross-fade: 1 once the new heart shows fully.
    double heartFade() const { return m_heartFade.value(); }
    MusicPlayButton *playButton() const { return m_play; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    QSize sizeHint() const override;

private:
    void relayout();
    void placePlay();
    void syncHeart();
    bool m_column;
    bool m_busy = false;
    int m_target = -1;
    bool m_heart = false;
    bool m_heartBefore = false;
    MyAnimValue_c m_heartFade{1.0};
    MusicPlayButton *m_play = nullptr;
    QPointer<QVariantAnimation> m_anim;
    StreamzqSubscriptions_c m_subs;
};
