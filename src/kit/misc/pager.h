#pragma once
// A horizontal pager: pages side by side, one per viewport, moved by a sideways drag (which
// settles on the nearest page, or the next one in the direction of a fling) or by the owner,
// at once or animated. Pages out of view are hidden.

#include <QEasingCurve>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

class MyPager : public QWidget
{
    Q_OBJECT
public:
    explicit MyPager(QWidget *parent = nullptr);

    void addPage(QWidget *page);
    int count() const { return int(m_pages.size()); }
    QWidget *page(int index) const;
    // The page shown, or the one being moved to.
    int currentIndex() const { return m_target; }
    QWidget *currentWidget() const { return page(m_target); }
    // Where the pager stands now, in pages (fractional while it moves).
    double position() const { return m_pos; }
    bool isMoving() const;

    void jumpTo(int index);
    void animateTo(int index, int ms, const QEasingCurve &curve);

    // Gesture steps of a sideways drag: `dx` in pixels (right positive), `velocity` in pixels
    // per second at the release. dragEnd settles and answers the page it settles on.
    void dragStart();
    void dragUpdate(double dx);
    int dragEnd(double velocity);
    bool isDragging() const { return m_dragging; }
    // The speed above which a release turns to the next page (pixels per second).
    static double flingSpeed();

    // A drag settled on another page than the one shown before it.
    std::function<void(int)> onPageChanged;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void setPosition(double pos);
    void stop();
    int clampIndex(int index) const;

    QList<QPointer<QWidget>> m_pages;
    double m_pos = 0;
    int m_target = 0;
    bool m_dragging = false;
    QPointer<QVariantAnimation> m_anim;
};
