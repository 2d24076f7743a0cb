#pragma once
// The window frame around every page (background, the desktop title bar with logo and window
// buttons) and the page frame (header with back button and title, body).

#include <QPixmap>
#include <QWidget>

class QVBoxLayout;

#include "core/media_src/my_src.h"
#include "core/stream.h"
#include "kit/decoration.h"
#include "kit/ticker.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QMimeData;
class QSpacerItem;
class QVBoxLayout;
class MyDragOver;

struct MyWindowBaseParams_c
{
    std::optional<QColor> color;  // none: the theme's page background colour
    std::optional<MySrcImage_c> image;
    // The frame's image, or without one the theme's page background image; false: no image.
    bool useBackgroundImage = true;
    bool useGradient = false;
    std::optional<MyLinearGradient_c> gradient;  // drawn over the colour when useGradient
};

// The window frame: background (colour, gradient, image scaled to cover), the title bar or the
// full-screen strip, and a drop target around the page.
class MyWindowBase : public QWidget
{
    Q_OBJECT
public:
    MyWindowBase(QWidget *child, MyWindowBaseParams_c params, QWidget *parent = nullptr);
    explicit MyWindowBase(QWidget *child, bool useBackgroundImage = true, std::optional<QColor> color = std::nullopt,
                          QWidget *parent = nullptr);
    QWidget *child() const { return m_child; }
    QWidget *titleBar() const { return m_title; }
    QWidget *dropTarget() const { return m_drop; }
    std::optional<QColor> color;  // changed while shown through setColor
    std::optional<MySrcImage_c> image;
    bool useBackgroundImage;
    bool useGradient;
    std::optional<MyLinearGradient_c> gradient;

    // The colour painted now (the given one or the theme's).
    QColor colorNow() const;
    // Paints in `c` from now on (none: the theme's), with what is under it where it shows through.
    void setColor(std::optional<QColor> c);
    // The local file of the background image shown now, or none.
    std::optional<QString> backgroundImagePath() const;
    // The gradient painted now, or none.
    std::optional<MyLinearGradient_c> gradientNow() const;
    // A drop on the window: handed to the file-drop handling.
    static void handleDropFile(const QMimeData &data);

    // Whether the window buttons show in full-screen mode (the pointer is over the top strip).
    static Streamzq_c<bool> &fullScreenShowHeader();
    QWidget *fullScreenStrip() const { return m_strip; }

    // The close button's action by the stored behaviour (ask, close, hide).
    static void onCloseTap();
    // The exit dialog: quit, or keep playing in the background; optionally remembered.
    static QCoro::Task<> showExitDialog();

protected:
    void paintEvent(QPaintEvent *) override;
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    // Marks it opaque while what it paints covers it; true when it no longer does.
    bool syncOpaque();
    void relayout();
    QWidget *m_child;
    QWidget *m_drop;
    QWidget *m_title;
    QSpacerItem *m_gap;
    QWidget *m_strip;
    QVBoxLayout *m_layout;
    std::optional<QPixmap> m_background;  // the image painted now (null: none), until the next rebuild
};

struct MyPageBaseParams_c
{
    QString title;
    QWidget *body = nullptr;
    std::optional<MyEdgeInsets> padding;  // design units around the body
    // Whether the body shrinks for an on-screen keyboard (the desktop has none).
    bool resizeToAvoidBottomInset = true;
    bool useBackgroundImage = true;
    bool limitWidth = false;  // narrow the body on wide windows (buildLimitWidth)
};

class MyPageBase : public QWidget
{
    Q_OBJECT
public:
    // Where the page's small player goes: a left bar, a footer under a simple header, or inside
    // the full header.
    enum class Frame_e { LeftBar, BottomBar, FullHeader };

    explicit MyPageBase(MyPageBaseParams_c params, QWidget *parent = nullptr);
    MyPageBase(QString title, QWidget *body, bool useBackgroundImage = true, QWidget *parent = nullptr);
    static double appBarHeight();        // 200 units
    static double appBarSimpleHeight();  // 130 units
    // In row layout on a window at least `limit` units wide: `view` centred in a full-height box
    // max(limit, half the usable width) wide; otherwise `view` itself.
    static QWidget *buildLimitWidth(QWidget *view, double limit = 1200);
    // The frame for the current window (the theme store's bars; full header without one).
    static Frame_e frameNow();
    // The footer's previous and next buttons by the usable window width.
    static bool footerShowsPrev();
    static bool footerShowsNext();
    Frame_e frame() const { return m_frame; }
    QString title;
    std::optional<MyEdgeInsets> padding;
    bool resizeToAvoidBottomInset;
    bool useBackgroundImage;
    bool limitWidth;
    QWidget *body() const { return m_body; }
    MyWindowBase *windowBase() const { return m_window; }

protected:
    bool event(QEvent *e) override;

private:
    // What the frame was built for: the frame kind, the design-unit factor and the footer's
    // buttons. Another shape builds the frame again around the same body.
    struct Shape_c
    {
        Frame_e frame;
        double factor;
        bool footerPrev;
        bool footerNext;
        bool operator==(const Shape_c &) const = default;
    };
    static Shape_c shapeNow();
    void buildFrame();
    void scheduleFrameCheck();
    void rebuildFrameWhenChanged();
    QWidget *m_body;
    QWidget *m_content = nullptr;  // the body inside its padding and width boxes
    QVBoxLayout *m_lay = nullptr;
    Shape_c m_shape{};
    Frame_e m_frame = Frame_e::FullHeader;
    MyWindowBase *m_window = nullptr;
    bool m_rebuildPending = false;
};

// A child that can be swiped along one axis to switch songs: 200 units left (or up) plays the
// next song, right (or down) the previous one; the child springs back in every case.
class SwitchSongDrag : public QWidget
{
    Q_OBJECT
public:
    SwitchSongDrag(Qt::Orientation axis, QWidget *child, bool clip = true, QWidget *parent = nullptr);
    static void onPrev();
    static void onNext();
    static double bound();  // 200 units
    MyDragOver *dragOver() const { return m_drag; }

private:
    MyDragOver *m_drag;
};

// The full header: the whole card is one touch area that opens the now-playing screen; the back
// button and sideways swipes of the song title keep their own gestures.
class MyPageBaseHeader : public QWidget
{
    Q_OBJECT
public:
    MyPageBaseHeader(QWidget *titleText, QWidget *parent = nullptr);
    SwitchSongDrag *switchSong() const { return m_switch; }

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    // Taps on the song title open the screen too; a swipe stays a swipe.
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    static void open();
    SwitchSongDrag *m_switch;
    std::optional<QPointF> m_titlePress;
    bool m_titleMoved = false;
};

// The footer player. Dragging it up pulls the now-playing screen up under the finger; its
// position is 0.0 fully open, 1.0 fully closed, as a fraction of the usable window height.
class MyPageBaseFooter : public QWidget
{
    Q_OBJECT
public:
    explicit MyPageBaseFooter(QWidget *parent = nullptr);
    static void prev();
    static void next();
    // The bar's look: theme colour, rounded top corners, soft shadow.
    static MyBoxDecoration_c decoration();

    void handleDragStart();
    void handleDragUpdate(double dy);
    // `v`: vertical fling speed in pixels per second, positive downwards.
    void handleDragEnd(std::optional<double> v);
    // Whether a drag released at `p` with speed `v` closes the now-playing screen.
    static bool dragEndCloses(double p, std::optional<double> v);
    // Duration of the opening animation for speed `v` (200 to 400 ms).
    static int openDurationMs(std::optional<double> v);
    double position() const { return m_pos.value(); }
    double positionTarget() const { return m_pos.target(); }
    bool isDragging() const { return m_dragging; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    // Presses on the song title: vertical drags and taps belong to the footer.
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void pressAt(QPointF pos, qint64 ms);
    // Whether the move belongs to the footer's drag.
    bool moveAt(QPointF pos, qint64 ms, bool fromTitle);
    bool releaseAt(qint64 ms);
    void pushPosition(double p);
    void finishAnimation();
    MyAnimValue_c m_pos{1.0};
    bool m_closing = false;
    bool m_animating = false;
    bool m_dragging = false;
    std::optional<QPointF> m_press;
    QPointF m_last;
    qint64 m_lastMs = 0;
    std::optional<double> m_speed;
    bool m_titleSwiping = false;  // the press went to a sideways swipe of the title
    QWidget *m_title = nullptr;
};
