#pragma once
// The widgets behind MyPopup: the toast slot's view (toasts and the loading overlay), snack bars
// and the modal route that alerts and sheets show in. All fill the root overlay of the window.

#include "kit/ticker.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

enum class MyToastKind_e;
class QVariantAnimation;

// Keeps a popup the size of the root overlay.
class MyOverlayFill_c : public QObject
{
    Q_OBJECT
public:
    // Inserts `w` on the root overlay and keeps it filling it; false without a root.
    static bool insertFilling(QWidget *w);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    using QObject::QObject;
};

// Three dots turning around their centre (the loading animation).
class MyLoadingDots : public QWidget
{
    Q_OBJECT
public:
    MyLoadingDots(double sizePx, std::optional<QColor> color = std::nullopt, QWidget *parent = nullptr);
    static void paintDots(QPainter &p, const QRectF &box, const QColor &color, qint64 nowMs);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    double m_size;
    std::optional<QColor> m_color;
};

class MyToastView : public QWidget
{
    Q_OBJECT
public:
    MyToastView(MyToastKind_e kind, QString text, QWidget *action, bool dismissOnTap, bool animate, QWidget *parent = nullptr);
    const MyToastKind_e kind;
    const QString text;
    const bool dismissOnTap;
    // The box drawn (toasts) or the bar / card (loading), in this widget.
    QRectF boxRect() const;
    QWidget *card() const { return m_card; }
    bool isSliding() const { return m_slide.isRunning(); }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void paintToast(QPainter &p);
    void paintLoadingBar(QPainter &p);
    QWidget *m_card = nullptr;
    MyAnimValue_c m_slide{1.0};
};

class MySnackBarView : public QWidget
{
    Q_OBJECT
public:
    MySnackBarView(QString title, QString content, QWidget *icon, QWidget *button, QWidget *parent = nullptr);
    const QString title;
    const QString content;
    bool hasContentLine() const { return !content.isEmpty(); }
    std::function<void()> onSwipeClose;
    void slideIn();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    std::optional<double> m_pressY;
    QPixmap m_surface;
    QString m_surfaceKey;
};

// A modal popup: the barrier over the window and its card. Taps outside the card close it when
// it is dismissible; the back button (Escape, the mouse's back button) when `closesOnBack`, and
// is consumed in any case.
class MyModalRoute : public QWidget
{
    Q_OBJECT
public:
    using Placer = std::function<QRect(const QSize &area, QWidget *card)>;
    MyModalRoute(QWidget *card, bool dismissible, Placer placer, QWidget *parent = nullptr);
    QWidget *card() const { return m_card; }
    const bool dismissible;
    bool closesOnBack;
    void slideIn(int ms);
    void relayout();

    std::function<void()> onDismiss; // a tap outside while dismissible, or back while closesOnBack

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QWidget *m_card;
    Placer m_placer;
};

// A rounded card in a given colour (corner radii in design units per corner). Its children are
// clipped to the pixels its rounded shape covers: what they paint into its corners stays hidden.
class MyPopupCard : public QWidget
{
    Q_OBJECT
public:
    MyPopupCard(std::function<QColor()> color, int radiusTop, int radiusBottom, QWidget *parent = nullptr);
    std::function<QColor()> color;
    int radiusTop;
    int radiusBottom;
    // Fits the clip to the card's size and radii now (after a change of the radii).
    void reshape();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    QSize m_maskSize;
    double m_maskTop = -1;
    double m_maskBottom = -1;
};
