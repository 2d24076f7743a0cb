#pragma once
// The clock plugin's full-window clock ("/plugins/tavrelClock"): a raised analogue dial with hour
// marks and three hands, a digital time chip and a control row (back, date line, settings) that
// shows while the pointer moves; and its settings page ("/plugins/tavrelClock/setting").
//
// One tick timer runs for the newest clock page; the route's middleware stops it when the page
// goes (TavrelClockPage::cancelTick).

#include "kit/ticker.h"
#include "plugins/tavrel_clock_style.h"

#include "core/stream.h"

#include <QDateTime>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class MyWindowBase;
class TavrelClockFace;

class TavrelClockPage : public QWidget
{
    Q_OBJECT
public:
    explicit TavrelClockPage(QWidget *parent = nullptr);
    ~TavrelClockPage() override;

    bool isLightStyle = true;
    MyTavrelClockStyle_c clockStyle;
    QDateTime nowTime;
    bool isHideMax() const { return m_hideMax; }

    // (Re)starts the 100 ms tick.
    void loopTime();
    // Switches the style when the theme's light preset changed.
    void flushTheme();
    // true hides the control row.
    void setIsHideMax(bool hide);
    // A pointer press, move or hover: shows the row unless the guard timer runs.
    void requestShowRow();

    // The minute hand's colour, fixed when the hand is first built.
    QColor minuteHandColor();
    TavrelClockFace *face() const { return m_face; }
    MyWindowBase *windowBase() const { return m_window; }
    // 0 hidden .. 1 shown, animated over 200 ms.
    double rowShown() const { return m_rowShown.value(); }

    // Stops and forgets the running tick (the route's page went).
    static void cancelTick();
    static bool tickRunning();
    // The clock's time source (tests replace it).
    static std::function<QDateTime()> &timeSource();

private:
    void onTick();
    friend class TavrelClockFace;
    MyWindowBase *m_window = nullptr;
    TavrelClockFace *m_face = nullptr;
    bool m_hideMax = true;
    MyAnimValue_c m_rowShown{0};
    MyAnimValue_c m_secondTurns{0};
    std::optional<QColor> m_minColor;
    StreamzqSubscriptions_c m_subs;
};

// What the clock page draws: dial, face (with the song's cover when chosen), marks, hands, chip
// and the control row, laid out for a portrait or a landscape window.
class TavrelClockFace : public QWidget
{
    Q_OBJECT
public:
    explicit TavrelClockFace(TavrelClockPage *page);

    struct Layout_c
    {
        QRectF dial;
        QRectF chip;
        QRectF row;
        QRectF back;
        QRectF date;
        QRectF setting;
    };
    Layout_c layoutNow() const;
    // The hand's bar in the dial square of `side` pixels before rotation.
    static QRectF handRect(double side, double lengthFactor);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    void paintDial(QPainter &p, const QRectF &dial);
    void paintHand(QPainter &p, const QRectF &dial, QColor color, double factor, double radians);
    void paintChip(QPainter &p, const QRectF &chip);
    // The room the time keeps from either side of its chip.
    static double chipPadding();
    void paintRow(QPainter &p, const Layout_c &l);
    QImage coverImage();
    // What does not move (dial, face, cover, marks, the chip's box), drawn once per layout.
    void paintStill(QPainter &p, const Layout_c &l);
    TavrelClockPage *m_page;
    QString m_coverPath;
    QImage m_cover;
    QPixmap m_still;
    QString m_stillKey;
    QImage m_chipShadow;
    QString m_chipShadowKey;

public:
    // How many times the still layer was drawn again (tests).
    int stillBuilds = 0;
};

// The clock's settings page: the song picture and the haptic tick switches.
class TavrelClockSetting
{
public:
    static QWidget *build();
};
