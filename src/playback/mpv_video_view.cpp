/*
 * Draws an engine's video and subtitles into an OpenGL widget. Views of the same engine share a
 * stack, and only the most recently shown one owns the render context: showing a view takes the
 * context from the one below, and hiding or destroying it hands the context back. New frames
 * travel from onUpdateCallback on a libmpv thread through a queued onMpvUpdate to paintGL. When
 * the last view of an engine goes, its video and subtitle tracks are switched off.
 */
#include "playback/mpv_video_view.h"

#include "playback/mpv_api.h"
#include "playback/mpv_engine.h"

#include <QList>
#include <QResizeEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Attached views, oldest first; the last one shown draws.
QList<QPointer<SnvMpvVideoView_c>> &videoViewStack()
{
    // QPointer turns null when its view is destroyed, so readers of the stack must check each
    // entry.
    static QList<QPointer<SnvMpvVideoView_c>> s;
    return s;
}

// libmpv sizes text subtitles in pixels of a 720-pixel-high output; these give the view's own
// pixels: white text of 32 on 0xAA000000, centred, 16 free at the sides and 24 at the bottom.
constexpr double kSubFontPx = 32;
constexpr double kSubMarginXPx = 16;
constexpr double kSubMarginYPx = 24;

// libmpv multiplies by height/720 when it draws, so this divides by the same factor: 32 at a
// height of 1440 gives 16, which is drawn 32 pixels high. At 1080 it gives 21, rounded from 21.33.
QString subScaled(double px, int outputHeight)
{
    return QString::number(qRound(px * 720.0 / std::max(1, outputHeight)));
}

// libmpv calls this to look up OpenGL functions, which works only while a context is current;
// createRender sees to that.
void *videoViewProcAddress(void *, const char *name)
{
    QOpenGLContext *ctx = QOpenGLContext::currentContext();
    return ctx ? reinterpret_cast<void *>(ctx->getProcAddress(QByteArray(name))) : nullptr;
}

} // namespace

SnvMpvVideoView_c::SnvMpvVideoView_c(MpvEngine *engine, QWidget *parent) : QOpenGLWidget(parent), m_engine(engine)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

SnvMpvVideoView_c::~SnvMpvVideoView_c() { detach(); }

// Counts the attached views of all engines, including those covered by a newer one.
int SnvMpvVideoView_c::attachedCount()
{
    int n = 0;
    for (const auto &v : videoViewStack())
        n += v ? 1 : 0;
    return n;
}

void SnvMpvVideoView_c::setFillColor(const QColor &c)
{
    m_fill = c;
    update();
}

void SnvMpvVideoView_c::showEvent(QShowEvent *e)
{
    QOpenGLWidget::showEvent(e);
    attach();
}

void SnvMpvVideoView_c::hideEvent(QHideEvent *e)
{
    detach();
    QOpenGLWidget::hideEvent(e);
}

void SnvMpvVideoView_c::attach()
{
    // A second show event changes nothing. With an invalid engine m_attached stays false, so a
    // later show tries again.
    if (m_attached || !m_engine || !m_engine->isValid())
        return;
    m_attached = true;
    auto &stack = videoViewStack();
    // The view below stops drawing; this one takes the render context.
    for (const auto &v : stack)
        if (v && v->m_engine == m_engine)
            v->freeRender();
    stack.append(this);
    // On the first show the widget may have no OpenGL context yet; initializeGL then creates the
    // render context.
    if (context())
        createRender();
    update();
}

void SnvMpvVideoView_c::detach()
{
    if (!m_attached)
        return;
    m_attached = false;
    auto &stack = videoViewStack();
    // Read before freeRender clears m_render.
    const bool wasDrawing = m_render != nullptr;
    freeRender();
    stack.removeAll(QPointer<SnvMpvVideoView_c>(this));
    stack.removeAll(QPointer<SnvMpvVideoView_c>());
    SnvMpvVideoView_c *next = nullptr;
    // Runs to the end without a break, so the last match wins: with A, B and C on one engine,
    // hiding C picks B.
    for (const auto &v : stack)
        if (v && v->m_engine == m_engine)
            next = v;
    if (next) {
        // If the hidden view was not the drawing one, the top view still has its context and needs
        // only a repaint.
        if (wasDrawing && next->context())
            next->createRender();
        next->update();
    } else if (m_engine && m_engine->isValid()) {
        // No view is left for this engine, so it stops decoding pictures and subtitles while the
        // audio goes on.
        m_engine->setPropertyAsync(u"vid"_s, u"no"_s);
        m_engine->setPropertyAsync(u"sid"_s, u"no"_s);
    }
}

// The order matters: the render context must exist before "vo" becomes "libmpv", and the output
// must be in place before the video track is selected. On failure m_render stays null and paintGL
// shows the fill colour alone.
void SnvMpvVideoView_c::createRender()
{
    if (m_render || !m_engine || !m_engine->isValid() || !context())
        return;
    makeCurrent();
    mpv_opengl_init_params gl{&videoViewProcAddress, nullptr};
    int advanced = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
        {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (SnvMpvApi_c::get()->renderContextCreate(&m_render, m_engine->handle(), params) < 0) {
        m_render = nullptr;
        doneCurrent();
        return;
    }
    SnvMpvApi_c::get()->renderContextSetUpdateCallback(m_render, &SnvMpvVideoView_c::onUpdateCallback, this);
    doneCurrent();
    // Waits for the result, unlike the calls after it, so the output is switched before "vid" asks
    // for a picture.
    m_engine->setProperty(u"vo"_s, u"libmpv"_s);
    applySubtitleStyle();
    m_engine->setPropertyAsync(u"vid"_s, u"auto"_s);
    m_engine->setPropertyAsync(u"sid"_s, u"auto"_s);
    m_engine->setPropertyAsync(u"sub-visibility"_s, u"yes"_s);
}

void SnvMpvVideoView_c::applySubtitleStyle()
{
    if (!m_render || !m_engine || !m_engine->isValid())
        return;
    // Height in device pixels: a view 360 high at a ratio of 2 counts as 720. At least 1, as a
    // view may have no height yet.
    const int h = std::max(1, int(height() * devicePixelRatioF()));
    const std::pair<QString, QString> style[] = {
        {u"sub-color"_s, u"#FFFFFFFF"_s},
        {u"sub-back-color"_s, u"#AA000000"_s},
        {u"sub-align-x"_s, u"center"_s},
        {u"sub-align-y"_s, u"bottom"_s},
        {u"sub-font-size"_s, subScaled(kSubFontPx, h)},
        {u"sub-margin-x"_s, subScaled(kSubMarginXPx, h)},
        {u"sub-margin-y"_s, subScaled(kSubMarginYPx, h)},
    };
    for (const auto &[name, value] : style)
        m_engine->setPropertyAsync(name, value);
}

void SnvMpvVideoView_c::resizeEvent(QResizeEvent *e)
{
    QOpenGLWidget::resizeEvent(e);
    // The style values depend on the height alone, so a change of width needs no update.
    if (e->size().height() != e->oldSize().height())
        applySubtitleStyle();
}

void SnvMpvVideoView_c::freeRender()
{
    if (!m_render)
        return;
    if (m_engine && m_engine->isValid()) {
        // These calls wait, so the video track is off before its render context is freed.
        m_engine->setProperty(u"vid"_s, u"no"_s);
        m_engine->setProperty(u"sid"_s, u"no"_s);
    }
    // Freeing the render context releases OpenGL objects, which needs the widget's context to be
    // current.
    if (context())
        makeCurrent();
    // Removed first, so that no libmpv thread calls back for a context being freed.
    SnvMpvApi_c::get()->renderContextSetUpdateCallback(m_render, nullptr, nullptr);
    SnvMpvApi_c::get()->renderContextFree(m_render);
    m_render = nullptr;
    if (context())
        doneCurrent();
}

void SnvMpvVideoView_c::onUpdateCallback(void *self)
{
    // A libmpv thread: only wake the Qt loop.
    QMetaObject::invokeMethod(static_cast<SnvMpvVideoView_c *>(self), "onMpvUpdate", Qt::QueuedConnection);
}

void SnvMpvVideoView_c::onMpvUpdate()
{
    // The call was queued, so the render context may be gone by now. Only the frame flag leads to
    // a repaint.
    if (m_render && (SnvMpvApi_c::get()->renderContextUpdate(m_render) & MPV_RENDER_UPDATE_FRAME))
        update();
}

void SnvMpvVideoView_c::initializeGL()
{
    if (m_attached && !m_render) {
        bool topmost = true;
        const auto &stack = videoViewStack();
        // Searches from the newest view down; the first one of this engine is the one that should
        // draw.
        for (qsizetype i = stack.size() - 1; i >= 0; --i) {
            if (stack[i] && stack[i]->m_engine == m_engine) {
                topmost = stack[i] == this;
                break;
            }
        }
        // Queued because createRender ends with doneCurrent, which would take away the context
        // that Qt has made current for initializeGL.
        if (topmost)
            QMetaObject::invokeMethod(this, [this] { createRender(); update(); }, Qt::QueuedConnection);
    }
}

void SnvMpvVideoView_c::paintGL()
{
    QOpenGLFunctions *f = context()->functions();
    f->glClearColor(m_fill.redF(), m_fill.greenF(), m_fill.blueF(), m_fill.alphaF());
    f->glClear(GL_COLOR_BUFFER_BIT);
    if (!m_render)
        return;
    const qreal dpr = devicePixelRatioF();
    // QOpenGLWidget draws into a framebuffer of its own, so its id is passed instead of 0. The
    // size is in device pixels: 640 by 360 at a ratio of 1.5 gives 960 by 540.
    mpv_opengl_fbo fbo{int(defaultFramebufferObject()), int(width() * dpr), int(height() * dpr), 0};
    // OpenGL counts rows from the bottom, so the picture would be upside down without the flip.
    int flip = 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flip},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    SnvMpvApi_c::get()->renderContextRender(m_render, params);
    ++m_frames;
}
