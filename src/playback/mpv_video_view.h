#pragma once
// The player's video output drawn into a widget: libmpv renders through mpv_render_context into
// this QOpenGLWidget's framebuffer. Video decoding starts when the first view attaches to the
// engine ("vo" libmpv, "vid" auto) and stops when the last one goes ("vid" no). libmpv allows one
// render context per player, so the newest view shown draws and the ones below it wait. While a
// view draws, the video's subtitle track shows in the view's subtitle style.

#include <QColor>
#include <QOpenGLWidget>

class MpvEngine;
struct mpv_render_context;

class SnvMpvVideoView_c : public QOpenGLWidget
{
    Q_OBJECT
public:
    explicit SnvMpvVideoView_c(MpvEngine *engine, QWidget *parent = nullptr);
    ~SnvMpvVideoView_c() override;

    void setFillColor(const QColor &c);
    // Whether this view holds the render context now.
    bool isDrawing() const { return m_render != nullptr; }
    // Frames drawn by libmpv into this view (tests).
    int framesDrawn() const { return m_frames; }
    // Views attached to any engine now.
    static int attachedCount();

protected:
    void initializeGL() override;
    void paintGL() override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    Q_INVOKABLE void onMpvUpdate();
    static void onUpdateCallback(void *self);
    void attach();
    void detach();
    void createRender();
    void freeRender();
    // Subtitles of the drawing view, in its pixels (sizes follow its height).
    void applySubtitleStyle();

    MpvEngine *m_engine;
    mpv_render_context *m_render = nullptr;
    QColor m_fill = Qt::black;
    bool m_attached = false;
    int m_frames = 0;
};
