#pragma once
// Tap wrappers of the kit: MyGestureDetector (tap, long press, secondary tap; the hand cursor,
// Enter/Space when focused), MyAutoInkWell (ink ripples only at animation level Max, or as told),
// MyAutoMaterial (the surface ink draws on; a plain container below Max).
// A wrapper's children keep the mouse: a button inside a row takes its own clicks, and what the
// children do not take (a press on a label or on empty space) reaches the wrapper's tap. A press
// the wrapper has no action for goes on to the widget below.

#include "kit/design_units.h"
#include "kit/ticker.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QTimer;

class MyGestureDetector : public QWidget
{
    Q_OBJECT
public:
    using Callback = std::function<void()>;
    explicit MyGestureDetector(QWidget *child = nullptr, Callback onTap = {}, QWidget *parent = nullptr);

    Callback onTap;
    Callback onLongPress;
    Callback onSecondaryTap;

    // Hover, pressed and disabled in one field; stateChanged() runs whenever it changes.
    enum StateFlag { Hovered = 1, Pressed = 2, Disabled = 4 };
    int stateFlags() const { return m_state | (hasAction() ? 0 : Disabled); }

    void setChild(QWidget *child);
    QWidget *child() const { return m_child; }
    bool isPressed() const { return m_state & Pressed; }
    bool isHovered() const { return m_state & Hovered; }
    // Whether taps do anything (at least one callback).
    virtual bool hasAction() const { return bool(onTap) || bool(onLongPress) || bool(onSecondaryTap); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // A child whose height follows its width (wrapped texts) lends this its height for a width.
    bool hasHeightForWidth() const override;
    int heightForWidth(int w) const override;
    // The part of the widget that reacts (buttons leave room for their shadows around it).
    virtual QRectF hitRect() const { return QRectF(rect()); }

protected:
    virtual void handleTap(const QPointF &pos);
    virtual void stateChanged() { update(); }
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool event(QEvent *e) override;

private:
    QPointer<QWidget> m_child;
    void setState(int flag, bool on);
    QTimer *m_longPress = nullptr;
    int m_state = 0;
    bool m_longFired = false;
};

// A constant subtree with one tap (opaque hit testing).
class MyGestureDetectorConst : public MyGestureDetector
{
    Q_OBJECT
public:
    MyGestureDetectorConst(Callback onTap, QWidget *child, QWidget *parent = nullptr)
        : MyGestureDetector(child, std::move(onTap), parent)
    {
    }
};

class MyAutoInkWell : public MyGestureDetector
{
    Q_OBJECT
public:
    explicit MyAutoInkWell(QWidget *child = nullptr, Callback onTap = {}, std::optional<bool> enableInk = std::nullopt,
                           std::optional<MyBorderRadius> borderRadius = std::nullopt, QWidget *parent = nullptr);

    std::optional<bool> enableInk;
    std::optional<MyBorderRadius> borderRadius;

    // Ink is drawn when enableInk is true or, when it is absent, at animation level Max.
    bool inkEnabled() const;
    // The running splash (0..1 radius fraction), or none.
    std::optional<double> splashProgress() const;
    static QColor splashColor() { return QColor::fromRgbF(0.4, 0.8, 1.0, 0.3); }
    static QColor highlightColor() { return QColor::fromRgbF(0.4, 0.8, 1.0, 0.1); }
    static QColor hoverColor();

protected:
    void handleTap(const QPointF &pos) override;
    void paintEvent(QPaintEvent *) override;

private:
    QPointF m_splashAt;
    MyAnimValue_c m_splash{1.0};
};

class MyAutoMaterial : public QWidget
{
    Q_OBJECT
public:
    explicit MyAutoMaterial(QWidget *child, QWidget *parent = nullptr);
    // Ink surfaces exist only at animation level Max.
    static bool hasSurface();
    QWidget *child() const { return m_child; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    QWidget *m_child;
};
