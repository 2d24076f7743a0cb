#pragma once
// The presentation view ("/musicWarp/showTime"): the play page's content over the play page's
// background (picture, gradient, colourful mask or weather), sized to the window, with keys that
// hide and show the content (H, V), resize the window (W), switch the theme (F12), go full screen
// (F11), seek (Left, Right), switch songs (Up, Down), play or pause (Space) and close (Escape).

#include <QPointer>
#include <QWidget>

class MusicWarpBackground;
class MusicWarpPage;
class QGraphicsOpacityEffect;
class QVariantAnimation;

class ShowTimePage : public QWidget
{
    Q_OBJECT
public:
    explicit ShowTimePage(QWidget *parent = nullptr);
    ~ShowTimePage() override;

    bool showContent() const { return m_showContent; }
    void setShowContent(bool show);
    MusicWarpBackground *background() const { return m_background; }
    QWidget *content() const { return m_content; }
    // The content's place for the transition value t (1 shown, 0 gone): slid by (1 - t) of
    // (0.5 x width, 1.0 x height).
    static QPointF contentOffset(double t, const QSizeF &size);
    // The window size the W key asks for.
    static QSize presentationWindowSize() { return QSize(1280, 850); }
    // Whether the key was one of the view's (handled).
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeContent();
    bool m_showContent = true;
    double m_t = 1;
    MusicWarpBackground *m_background = nullptr;
    QWidget *m_content = nullptr;
    QGraphicsOpacityEffect *m_fade = nullptr;
    QPointer<QVariantAnimation> m_anim;
};
