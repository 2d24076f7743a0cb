/*
 * Paints a scrollable song list by hand: a single body widget inside the scroll area draws the
 * rows, so there is no widget per song. The scroll area owns the songs, the skeleton flag and the
 * focused index, and the body reads them while painting, so their setters end by asking it to
 * repaint. One fixed row height ties size, painting, hit test and scrolling together: row i starts
 * at i times that height.
 */
#include "librarypages/song_rows.h"

#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/text_style.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "library/playlist_store.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

class LpSongRowsBody_c : public QWidget
{
public:
    explicit LpSongRowsBody_c(LpSongRows_c *owner) : QWidget(owner), m_owner(owner) {}
    QSize sizeHint() const override
    {
        // An empty list still takes one row, which gives the empty text room. The 8 must match the
        // skeleton loop in paintEvent().
        const int n = m_owner->m_skeleton ? 8 : std::max<qsizetype>(1, m_owner->m_songs.size());
        return {int(r(600)), int(n * LpSongRows_c::rowHeight())};
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const MyTheme_c &t = MyKit_c::theme();
        const double h = LpSongRows_c::rowHeight();
        const double pad = r(50);
        if (m_owner->m_skeleton) {
            for (int i = 0; i < 8; ++i) {
                // Each bar fills the middle 60% of its row: at a row height of 100 it runs from 20
                // to 80.
                const QRectF row(pad, i * h + h * 0.2, width() - 2 * pad, h * 0.6);
                p.setPen(Qt::NoPen);
                p.setBrush(t.contentDecoration.innerListSelectedColor);
                p.drawRoundedRect(row, r(20), r(20));
            }
            return;
        }
        if (m_owner->m_songs.isEmpty()) {
            MyTextPainter::paint(p, QRectF(0, 0, width(), h), m_owner->emptyText, MyTextStyle::cross(),
                                 Qt::AlignCenter);
            return;
        }
        // Without a store no row is marked as playing.
        std::optional<qint64> playingSid;
        if (PlaylistStore *store = PlaylistStore::to())
            playingSid = store->currentSong.value().sid;
        // Only rows touching the exposed area are drawn. With a row height of 170, an area from
        // 200 to 500 gives rows 1 to 2.
        const int first = std::max(0, int(e->rect().top() / h));
        const int last = std::min<int>(int(m_owner->m_songs.size()) - 1, int(e->rect().bottom() / h));
        for (int i = first; i <= last; ++i) {
            const SongEntity_c &s = m_owner->m_songs[i];
            const QRectF row(pad / 2, i * h, width() - pad, h);
            const bool focused = m_owner->m_focused == i;
            const bool playing = playingSid && s.sid == *playingSid;
            if (focused || playing) {
                p.setPen(Qt::NoPen);
                // Focus wins when the focused row is also the playing one.
                p.setBrush(focused ? t.contentDecoration.innerListSelectedColor : t.contentDecoration.listSelectedColor);
                p.drawRoundedRect(row.adjusted(0, r(6), 0, -r(6)), r(30), r(30));
            }
            const QRectF text = row.adjusted(pad / 2, r(20), -pad / 2, -r(20));
            MyTextPainter::paint(p, QRectF(text.left(), text.top(), text.width(), text.height() * 0.55), s.name,
                                 MyTextStyle::main(), Qt::AlignLeft | Qt::AlignVCenter);
            MyTextPainter::paint(p, QRectF(text.left(), text.top() + text.height() * 0.55, text.width(), text.height() * 0.45),
                                 s.artist, MyTextStyle::cross(), Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // The release position picks the row. Skeleton rows, the empty text and the space below
        // the last song do nothing.
        const int i = int(e->position().y() / LpSongRows_c::rowHeight());
        if (m_owner->m_skeleton || i < 0 || i >= m_owner->m_songs.size() || !m_owner->onTap)
            return;
        m_owner->onTap(m_owner->m_songs[i], i);
    }

private:
    LpSongRows_c *m_owner;
};

LpSongRows_c::LpSongRows_c(QWidget *parent) : QScrollArea(parent), m_body(new LpSongRowsBody_c(this))
{
    setWidget(m_body);
    // Stretches the body to the viewport width, so the 600 in its size hint is no fixed width.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    m_body->setAutoFillBackground(false);
}

double LpSongRows_c::rowHeight() { return r(170); }

void LpSongRows_c::setSongs(const QList<SongEntity_c> &songs)
{
    m_songs = songs;
    // The focus is an index, so it would mark an unrelated song in the new list.
    m_focused.reset();
    m_body->updateGeometry();
    m_body->adjustSize();
    m_body->update();
}

void LpSongRows_c::setSkeleton(bool on)
{
    m_skeleton = on;
    m_body->updateGeometry();
    m_body->update();
}

// Jumps at once whatever the second argument says; the scroll bar limits the value to its range,
// so a large index ends at the bottom.
void LpSongRows_c::scrollToIndex(int index, bool)
{
    verticalScrollBar()->setValue(int(index * rowHeight()));
}

void LpSongRows_c::setFocused(std::optional<int> index)
{
    m_focused = index;
    m_body->update();
}
