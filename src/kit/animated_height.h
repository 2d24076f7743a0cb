#pragma once
// A full-width box whose height follows a target: changes after the first one ease to the new
// height over the duration; the child fills the box.

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

class MyAnimatedHeight : public QWidget
{
    Q_OBJECT
public:
    explicit MyAnimatedHeight(int durationMs = 500, QWidget *parent = nullptr);

    // Replaces the child (the old one is deleted); null leaves the box empty.
    void setChild(QWidget *child);
    QWidget *child() const { return m_child; }

    // The first target, and any while hidden, is taken at once; later ones animate from the
    // height shown now.
    void setTargetHeight(int height);
    int targetHeight() const { return m_target; }
    bool isAnimating() const;
    // The height the box asks for now (it follows the animation).
    int shownHeight() const { return m_shown; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void heightShown(int height);

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void show_(int height);

    int m_duration;
    int m_target = -1;
    int m_shown = 0;
    QPointer<QWidget> m_child;
    QPointer<QVariantAnimation> m_anim;
};
