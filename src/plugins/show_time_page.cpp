#include "plugins/show_time_page.h"

#include "core/detached_task.h"
#include "core/my_store.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/opaque_face.h"
#include "kit/ticker.h"
#include "kit/theme_store_base.h"
#include "nowplaying/music_warp_page.h"
#include "nowplaying/warp_background.h"
#include "playback/audio_store.h"
#include "playback/my_media_player.h"
#include "shell/setting_store.h"
#include "shell/shell_playlist.h"
#include "shell/snv_route.h"

#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

ShowTimePage::ShowTimePage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"ShowTimePage"_s);
    setFocusPolicy(Qt::StrongFocus);
    m_background = new MusicWarpBackground(this);
    // The play page's content; its own background stays hidden, this view's is under it.
    auto *page = new MusicWarpPage(this);
    page->background()->hide();
    page->installEventFilter(this);
    m_content = page;
    m_fade = new QGraphicsOpacityEffect(m_content);
    m_fade->setOpacity(1);
    mySetGraphicsEffect(m_content, m_fade);
    placeContent();
}

ShowTimePage::~ShowTimePage()
{
    if (m_anim)
        m_anim->stop();
}

QPointF ShowTimePage::contentOffset(double t, const QSizeF &size)
{
    return QPointF((1 - t) * 0.5 * size.width(), (1 - t) * size.height());
}

void ShowTimePage::placeContent()
{
    m_background->setGeometry(rect());
    const QRect area = rect().adjusted(0, int(r(10)), 0, 0);
    const QPointF off = contentOffset(m_t, area.size());
    m_content->setGeometry(area.translated(off.toPoint()));
    m_fade->setOpacity(std::clamp(m_t, 0.0, 1.0));
    m_content->setVisible(m_t > 0.001 || m_showContent);
}

void ShowTimePage::setShowContent(bool show)
{
    if (show == m_showContent)
        return;
    m_showContent = show;
    if (m_anim)
        m_anim->stop();
    const double from = m_t;
    const double to = show ? 1.0 : 0.0;
    if (!myIsAnimated(MyAnimatedLevel_e::Low)) {
        m_t = to;
        placeContent();
        return;
    }
    auto *anim = new QVariantAnimation(this);
    anim->setStartValue(from);
    anim->setEndValue(to);
    anim->setDuration(1000);
    anim->setEasingCurve(QEasingCurve::OutBack);
    connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_t = v.toDouble();
        placeContent();
    });
    connect(anim, &QVariantAnimation::finished, this, [this, to] {
        m_t = to;
        placeContent();
    });
    m_anim = anim;
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

bool ShowTimePage::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    AudioStore *audio = AudioStore::to();
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    const qint64 step = audio ? qint64(audio->forwordRewindStep * 1000) : 5000;
    switch (key) {
    case Qt::Key_Left:
        if (player)
            player->shiftCurrent(-step);
        return true;
    case Qt::Key_Right:
        if (player)
            player->shiftCurrent(step);
        return true;
    case Qt::Key_Up: ShellPlaylist_c::prev(false); return true;
    case Qt::Key_Down: ShellPlaylist_c::next(false); return true;
    case Qt::Key_F11:
        if (SettingStore *s = MyStore::tryFind<SettingStore>())
            snvDetach(s->setFullScreen(), "ShowTimePage.fullScreen");
        return true;
    case Qt::Key_F12:
        if (MyThemeStoreBase *t = MyKit_c::themeStoreOrNull())
            snvDetach(t->isLight() ? t->useNight() : t->useLight(), "ShowTimePage.theme");
        return true;
    case Qt::Key_Space:
    case Qt::Key_Select:
        if (player)
            snvDetach(player->playOrPause(true), "ShowTimePage.play");
        return true;
    case Qt::Key_W:
        if (QWidget *w = window(); w && w != this)
            w->resize(presentationWindowSize());
        return true;
    case Qt::Key_Escape: SnvRoute_c::back(); return true;
    case Qt::Key_V: setShowContent(true); return true;
    case Qt::Key_H: setShowContent(false); return true;
    default: return false;
    }
}

void ShowTimePage::keyPressEvent(QKeyEvent *e)
{
    if (handleKey(e->key(), e->modifiers()))
        e->accept();
    else
        QWidget::keyPressEvent(e);
}

bool ShowTimePage::eventFilter(QObject *watched, QEvent *event)
{
    // The content takes the focus when it shows: its keys are this view's.
    if (watched == m_content && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (handleKey(k->key(), k->modifiers()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ShowTimePage::resizeEvent(QResizeEvent *) { placeContent(); }

void ShowTimePage::showEvent(QShowEvent *)
{
    setFocus(Qt::OtherFocusReason);
    placeContent();
}
