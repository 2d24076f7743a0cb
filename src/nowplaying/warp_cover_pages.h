#pragma once
// The covers of the now-playing screen with the lyric lines around them: the narrow layout's
// cover page (ColumnIndexWarp: the cover, the mini lyric or the scrolling lyric under it), the
// wide layout's cover (_RowIcon, dragged to switch songs) and its one-line lyric.

#include "core/stream.h"
#include "kit/animated_height.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>

class WarpIcon;

// A full-width box that shows `child` with `insets` at `height` while the lyric store holds a
// lyric with lines and `condition` answers true, and is empty otherwise; it reads the store
// again on "SLyricSrc". Height changes animate (500 ms) at animation level Medium or more.
class WarpSimpleLyric : public MyAnimatedHeight
{
    Q_OBJECT
public:
    WarpSimpleLyric(QWidget *child, std::function<bool()> condition, QMargins insets, int height,
                    QWidget *parent = nullptr);
    void refresh();
    bool isShown() const { return targetHeight() > 0; }
    void setLyricHeight(int height);
    void setInsets(QMargins insets);

private:
    QPointer<QWidget> m_inner;
    std::function<bool()> m_condition;
    int m_height;
    StreamzqSubscriptions_c m_subs;
};

// The cover page of the narrow layout.
class ColumnIndexWarp : public QWidget
{
    Q_OBJECT
public:
    explicit ColumnIndexWarp(QWidget *parent = nullptr);
    WarpIcon *cover() const { return m_icon; }

    // Sizes of the page for a page height `h` and width `w` (pixels).
    struct Plan
    {
        double cover = 0;
        double gap = 0;
        double lyricHeight = 0;
        bool lyricFits = false;
    };
    static Plan plan(double h, double w, double lyricFontPx, double unit);
    // Shows the lyric page (animated at level Medium or more).
    static void toLyricPage();

protected:
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    void relayout();
    // A lyric box added while the route stack had its updates off can keep them off after the
    // page has them again (it never paints): it takes the page's state.
    void syncUpdates();
    WarpIcon *m_icon = nullptr;
    QWidget *m_coverBox = nullptr;
    QWidget *m_scrollHolder = nullptr;
    QWidget *m_miniHolder = nullptr;
    bool m_miniLyric = true;
    bool m_auto = false;
    QSize m_laidFor;
};

// The cover of the wide layout in its slot; a drag sideways (up or down with the vertical
// switch setting) switches songs.
class _RowIcon : public QWidget
{
    Q_OBJECT
public:
    explicit _RowIcon(QWidget *parent = nullptr);
    WarpIcon *cover() const { return m_icon; }

private:
    WarpIcon *m_icon = nullptr;
};

// The one-line lyric under the wide cover: none while the lyric page shows or with the mini
// lyric setting off; a tap shows the lyric page.
class WarpRowLyric : public WarpSimpleLyric
{
    Q_OBJECT
public:
    explicit WarpRowLyric(QWidget *parent = nullptr);
};
