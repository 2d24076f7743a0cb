#pragma once
// Progress bars: MyProgressBar draws one filled part of a bar (a fraction 0..1 with the theme's
// glow and gradient, or the flat look over the now-playing backgrounds); MyProgressBase is the
// track that stacks such parts and turns taps, drags and hovering into fractions.

#ifndef Q_MOC_RUN // moc cannot parse the coroutine headers
#include "core/event_shapers.h"
#endif
#include "kit/decoration.h"
#include "kit/ticker.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class MyProgressBar : public QWidget
{
    Q_OBJECT
public:
    struct Params
    {
        double length = 0;
        std::optional<QColor> color;
        std::optional<QColor> maskColor;
        std::optional<MyLinearGradient_c> gradient;
        std::optional<bool> enableAnimation;
        bool useMusicWarpMaskStyle = false;
        std::optional<MyBoxDecoration_c> decoration;
    };
    explicit MyProgressBar(Params params, QWidget *parent = nullptr);

    const Params &params() const { return m_p; }
    // The clamped target fraction.
    double length() const { return std::clamp(m_p.length, 0.0, 1.0); }
    // The fraction drawn now (animated toward length()).
    double shownLength() const { return m_len.value(); }
    void setLength(double length);
    int animationMs() const;
    // The fill rectangle inside `area` for the shown fraction.
    QRectF fillRect(const QRectF &area) const;

    static MyBoxDecoration_c buildContent(bool useMusicWarpMaskStyle, std::optional<MyLinearGradient_c> gradient,
                                          std::optional<QColor> color, std::optional<QColor> maskColor);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Params m_p;
    MyAnimValue_c m_len;
};

enum class MyDirection_e;

class MyProgressBase : public QWidget
{
    Q_OBJECT
public:
    using Report = std::function<void(double x, double y, bool moving)>;
    using PositionText = std::function<QString(double x, double y)>;
    using PositionView = std::function<QWidget *(double x, double y, double px, double py, double left, double top, double w, double h)>;
    struct Params
    {
        MyDirection_e direction;
        Report onChanged;
        Report onMove;
        bool enablePositionView = false;
        std::optional<QColor> backgroundColor;
        PositionText buildPositionText;
        PositionView buildPositionView;
        bool useMusicWarpMaskStyle = false;
    };
    MyProgressBase(Params params, QList<QWidget *> children, QWidget *parent = nullptr);
    ~MyProgressBase() override;

    const Params &params() const { return m_p; }
    // The track (where fractions are measured), in this widget.
    QRectF trackRect() const;
    // Fractions of a position in window coordinates; (0, 0) when the bar takes no input or has
    // no size yet.
    QPair<double, double> onCalc(const QPointF &windowPos);
    // Tap and drag steps (the mouse handlers call them; tests may too).
    void onTapDo(const QPointF &windowPos);
    void onMoveDo(const QPointF &windowPos);
    QPair<double, double> lastFractions() const { return {m_lastX, m_lastY}; }
    bool isShowPosition() const { return m_showPosition; }
    QWidget *bubble() const { return m_bubble; }
    // The builder's bubble shown now (buildPositionView; when it answers none, the text bubble).
    QWidget *customBubble() const { return m_custom; }
    // The theme's foreground decoration over the layers (theme look only).
    QWidget *rim() const { return m_rim; }
    QString bubbleText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    QPointF toWindow(const QPointF &local) const;
    void flushPositionView(const QPointF &windowPos);
    void hidePositionView();
    void placeBubble();

    Params m_p;
    QRectF boxRect() const; // the 70-unit band the track look decorates
    QList<QWidget *> m_children;
    QWidget *m_rim = nullptr;
    double m_pointerX = -1, m_pointerY = -1, m_left = -1, m_top = -1, m_width = -1, m_height = -1, m_lastX = -1, m_lastY = -1;
    bool m_showPosition = false;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressAt;
    QPointer<QWidget> m_bubble;
    QPointer<QWidget> m_custom;
    std::unique_ptr<LoopTimer_c> m_insertTimer;
    std::unique_ptr<EventzqThrottle_c<QPair<double, double>>> m_moveThrottle;
};
