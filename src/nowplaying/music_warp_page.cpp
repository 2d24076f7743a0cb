#include "nowplaying/music_warp_page.h"
#include "nowplaying/media_progress.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/utilzq.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/painted_texts.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "kit/ticker.h"
#include "library/playlist_store.h"
#include "nowplaying/more_page.h"
#include "nowplaying/music_warp.h"
#include "nowplaying/warp_audio_wave.h"
#include "nowplaying/warp_background.h"
#include "nowplaying/warp_cover.h"
#include "nowplaying/warp_ctrl_bar.h"
#include "nowplaying/warp_icons.h"
#include "nowplaying/warp_pages.h"
#include "playback/audio_store.h"
#include "playback/my_media_player.h"
#include "shell/setting_store.h"
#include "shell/shell_playlist.h"
#include "shell/snv_route.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStackedWidget>

using namespace Qt::StringLiterals;

namespace {

QColor warpFg()
{
    return MyKit_c::themeStoreOrNull() ? MyKit_c::theme().textMaskMainColor : QColor(0x3C, 0x3C, 0x3C);
}

void warpTogglePlay()
{
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        snvDetach(p->playOrPause(true), "MusicWarp.play");
}

void warpToggleFullScreen()
{
    if (SettingStore *s = MyStore::tryFind<SettingStore>())
        snvDetach(s->setFullScreen(), "MusicWarp.fullScreen");
}

// An icon button of the app bar.
class WarpBarBtn : public QWidget
{
public:
    WarpBarBtn(std::function<QString()> icon, std::function<void()> tap, QWidget *parent)
        : QWidget(parent), m_icon(std::move(icon)), m_tap(std::move(tap))
    {
        setCursor(Qt::PointingHandCursor);
        setFixedSize(int(r(150)), int(r(150)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double s = width() * 0.45;
        snvWarpIcon(p, QRectF((width() - s) / 2, (height() - s) / 2, s, s), m_icon(), warpFg());
    }
    void mouseReleaseEvent(QMouseEvent *) override { m_tap(); }

private:
    std::function<QString()> m_icon;
    std::function<void()> m_tap;
};

// The title and artist of the app bar; a tap toggles between the main page and the queue.
class WarpTitle : public QWidget
{
public:
    explicit WarpTitle(QWidget *parent) : QWidget(parent)
    {
        setCursor(Qt::PointingHandCursor);
        if (PlaylistStore *s = PlaylistStore::to())
            m_sub = s->currentSong.addListener([this](const SongEntity_c &, std::optional<bool>) { update(); }, nullptr, false);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        SongEntity_c song;
        if (PlaylistStore *s = PlaylistStore::to())
            song = s->currentSong.value();
        const QString name = song.name.isEmpty() ? SnvLangs::songInfo_name_default() : song.name;
        const QString artist = song.artist.isEmpty() ? SnvLangs::songInfo_artist_default() : song.artist;
        QFont f = p.font();
        f.setPixelSize(std::max(8, int(r(55))));
        p.setFont(f);
        p.setPen(warpFg());
        const QRectF top(0, 0, width(), height() * 0.58);
        p.drawText(top, Qt::AlignHCenter | Qt::AlignBottom, p.fontMetrics().elidedText(name, Qt::ElideRight, width()));
        f.setPixelSize(std::max(8, int(r(45))));
        p.setFont(f);
        QColor c = warpFg();
        c.setAlphaF(0.6);
        p.setPen(c);
        p.drawText(QRectF(0, height() * 0.6, width(), height() * 0.4), Qt::AlignHCenter | Qt::AlignTop,
                   p.fontMetrics().elidedText(artist, Qt::ElideRight, width()));
    }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        const MusicWarpIndex_e main = MusicWarpIndex_c::getMainIndex();
        const bool onMain = MusicWarp::currentIndex().value() == MusicWarpIndex_c::toIndex(main);
        MusicWarp::setCurrentIndex(onMain ? MusicWarpIndex_e::List : main, true,
                                   myIsAnimated(MyAnimatedLevel_e::Medium));
    }

private:
    StreamzqSubscription_c m_sub;
};

// The page buttons of the wide layout.
class WarpPageBtns : public QWidget
{
public:
    explicit WarpPageBtns(QWidget *parent) : QWidget(parent)
    {
        setFixedHeight(int(r(150)));
        m_sub = MusicWarp::currentIndex().addListener([this](const int &, std::optional<bool>) { update(); }, nullptr, false);
    }

protected:
    QRectF btn(int i) const
    {
        const double w = r(200), gap = r(30);
        const double total = 3 * w + 2 * gap;
        return QRectF((width() - total) / 2 + i * (w + gap), 0, w, height());
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QStringList texts{SnvLangs::labelText_more(), SnvLangs::lyric_btn_text(), SnvLangs::playlist_btn_text()};
        QFont f = p.font();
        f.setPixelSize(std::max(8, int(r(45))));
        p.setFont(f);
        for (int i = 0; i < 3; ++i) {
            const bool sel = MusicWarp::currentIndex().value() == i;
            QColor c = warpFg();
            if (!sel)
                c.setAlphaF(0.6);
            p.setPen(c);
            const QRectF b = btn(i);
            const QSizeF needed(p.fontMetrics().horizontalAdvance(texts[i]), p.fontMetrics().height());
            MyPaintedTexts_c::record(p, b, texts[i], needed, needed.width() > b.width());
            p.drawText(b, Qt::AlignCenter, p.fontMetrics().elidedText(texts[i], Qt::ElideRight, int(b.width())));
            if (sel) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor::fromRgba(0xFF66CCFF));
                p.drawRoundedRect(QRectF(b.center().x() - r(25), b.bottom() - r(25), r(50), r(10)), r(5), r(5));
            }
        }
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        const MusicWarpIndex_e pages[] = {MusicWarpIndex_e::MoreBtn, MusicWarpIndex_e::Lyric, MusicWarpIndex_e::List};
        for (int i = 0; i < 3; ++i)
            if (btn(i).contains(e->position()))
                MusicWarp::setCurrentIndex(pages[i], true, myIsAnimated(MyAnimatedLevel_e::Low));
    }

private:
    StreamzqSubscription_c m_sub;
};

} // namespace

MusicWarpPage::MusicWarpPage(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    m_frame = new QWidget(this);
    m_frame->setMouseTracking(true);
    m_background = new MusicWarpBackground(m_frame);
    m_subs << MusicWarp::isHiddenMax().addListener([this](const bool &, std::optional<bool>) { applyImmersion(); }, nullptr,
                                                   false);
    if (AudioStore *a = AudioStore::to())
        m_subs << a->iconShowType.addListener([this](const MyIconShowType_e &, std::optional<bool>) { update(); }, nullptr,
                                              false);
    m_column = MyAdaptiveLayout::isColumn();
    rebuild();
}

MusicWarpPage::~MusicWarpPage()
{
    MyTicker_c::to().unwatch(this);
    if (MusicWarp::pager() == m_pager)
        MusicWarp::disposePageInnerController();
}

QWidget *MusicWarpPage::buildAppBar()
{
    auto *bar = new QWidget;
    bar->setFixedHeight(int(r(150)));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(int(r(10)), 0, int(r(10)), 0);
    row->setSpacing(0);
    auto *down = new WarpBarBtn([] { return u"down_full"_s; }, [] { SnvRoute_c::back(); }, bar);
    auto *title = new WarpTitle(bar);
    auto *full = new WarpBarBtn([] { return SnvGlobalUtil_c::isFullScreen() ? u"circle_wave_l"_s : u"circle_wave_d"_s; },
                                &warpToggleFullScreen, bar);
    row->addWidget(down);
    row->addWidget(title, 1);
    row->addWidget(full);
    m_hideable << down << full;
    return bar;
}

void MusicWarpPage::rebuild()
{
    if (MusicWarp::pager() == m_pager)
        MusicWarp::disposePageInnerController();
    delete m_content;
    m_wave = nullptr;
    m_hideable.clear();
    m_content = new QWidget(m_frame);
    m_content->setMouseTracking(true);
    m_pager = new QStackedWidget;
    m_pager->addWidget(new MoreBtnWarp);
    m_pager->addWidget(LyricWarp::build());
    m_cover = new WarpIcon;
    if (m_column) {
        m_pager->addWidget(m_cover);
        m_pager->addWidget(new ListWarp);
        auto *col = new QVBoxLayout(m_content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        col->addWidget(buildAppBar());
        col->addWidget(m_pager, 1);
        col->addWidget(new MediaProgress(true));
        m_ctrl = new _MusicWarpCtrlBar(true);
        col->addWidget(m_ctrl);
        MusicWarp::initPageInnerController(m_pager, 3);
    } else {
        m_pager->addWidget(new ListWarp);
        MyThemeStoreBase *t = MyKit_c::themeStoreOrNull();
        const bool tall = t && t->windowHeight() >= r(1300);
        auto *row = new QHBoxLayout(m_content);
        row->setContentsMargins(0, 0, 0, 0);
        auto *left = new QVBoxLayout;
        left->addWidget(buildAppBar());
        left->addWidget(m_cover, 1);
        left->addSpacing(int(r(15)));
        left->addWidget(new MediaProgress(true));
        auto *right = new QVBoxLayout;
        right->addWidget(m_pager, 1);
        m_ctrl = new _MusicWarpCtrlBar(false);
        if (tall) {
            left->addWidget(m_ctrl);
            auto *btns = new WarpPageBtns(m_content);
            right->addWidget(btns);
        } else {
            left->addSpacing(int(r(30)));
            right->addWidget(m_ctrl);
        }
        row->addLayout(left, 1);
        row->addLayout(right, 1);
        MusicWarp::initPageInnerController(m_pager, 2);
    }
    m_wave = new _BuildAudioWave(m_content);
    m_content->show();
    placeFrame();
    applyImmersion();
}

void MusicWarpPage::applyImmersion()
{
    const bool hide = MusicWarp::immersionOn() && MusicWarp::isHiddenMax().value();
    for (const auto &w : m_hideable)
        if (w) {
            QSizePolicy sp = w->sizePolicy();
            sp.setRetainSizeWhenHidden(true);
            w->setSizePolicy(sp);
            w->setVisible(!hide);
        }
}

void MusicWarpPage::placeFrame()
{
    const double v = MusicWarp::pageAnimateController().value();
    m_frame->setGeometry(0, int(v * height()), width(), height());
    m_background->setGeometry(m_frame->rect());
    if (m_content) {
        m_content->setGeometry(m_frame->rect());
        if (m_wave && m_pager) {
            // The wave sits on the pager's bottom, inside it.
            if (m_content->layout())
                m_content->layout()->activate();
            const QRect pg(m_pager->mapTo(m_content, QPoint(0, 0)), m_pager->size());
            const int h = std::min(m_wave->height(), pg.height());
            m_wave->setGeometry(pg.left(), pg.bottom() - h + 1, pg.width(), h);
            m_wave->raise();
        }
    }
    if (MusicWarp::pageAnimateController().isRunning())
        MyTicker_c::to().wake(this, MyTicker_c::to().now() + 50);
    else if (m_closing && v >= 1.0) {
        m_closing = false;
        closeScreen();
    }
}

void MusicWarpPage::paintEvent(QPaintEvent *)
{
    // Frames of the offset animation arrive here (the ticker repaints this host); geometry never
    // changes inside a paint, so the frame moves right after it.
    const QRect want(0, int(MusicWarp::pageAnimateController().value() * height()), width(), height());
    if (m_frame->geometry() != want || MusicWarp::pageAnimateController().isRunning() || m_closing)
        QMetaObject::invokeMethod(this, [self = QPointer<MusicWarpPage>(this)] {
            if (self)
                self->placeFrame();
        }, Qt::QueuedConnection);
}

void MusicWarpPage::resizeEvent(QResizeEvent *)
{
    const bool column = MyAdaptiveLayout::isColumn();
    if (column != m_column) {
        m_column = column;
        rebuild();
    }
    placeFrame();
}

void MusicWarpPage::showEvent(QShowEvent *)
{
    setFocus(Qt::OtherFocusReason);
    placeFrame();
}

void MusicWarpPage::closeScreen()
{
    if (SnvRoute_c::openCount(u"/musicWarp"_s) > 0)
        SnvRoute_c::back();
}

void MusicWarpPage::keyPressEvent(QKeyEvent *e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier));
    AudioStore *audio = AudioStore::to();
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    const qint64 step = audio ? qint64(audio->forwordRewindStep * 1000) : 5000;
    switch (e->key()) {
    case Qt::Key_Left:
        if (ctrl)
            MusicWarp::subCurrentIndex();
        else if (plain && player)
            player->shiftCurrent(-step);
        break;
    case Qt::Key_Right:
        if (ctrl)
            MusicWarp::addCurrentIndex();
        else if (plain && player)
            player->shiftCurrent(step);
        break;
    case Qt::Key_Up:
        ShellPlaylist_c::prev(false);
        break;
    case Qt::Key_Down:
        ShellPlaylist_c::next(false);
        break;
    case Qt::Key_F11:
        warpToggleFullScreen();
        break;
    case Qt::Key_F12:
        if (MyThemeStoreBase *t = MyKit_c::themeStoreOrNull())
            snvDetach(t->isLight() ? t->useNight() : t->useLight(), "MusicWarp.theme");
        break;
    case Qt::Key_Space:
    case Qt::Key_Select:
        warpTogglePlay();
        break;
    case Qt::Key_Escape:
        SnvRoute_c::back();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (audio && audio->iconShowType.value() == MyIconShowType_e::Video)
            SnvRoute_c::open(u"/musicWarp/fullScreenVideo"_s);
        else
            warpTogglePlay();
        break;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
}

void MusicWarpPage::mousePressEvent(QMouseEvent *e)
{
    MusicWarp::setIsHideMax(false);
    m_dragLastY = e->globalPosition().y();
    m_dragSpeed = 0;
    m_dragClock.start();
}

void MusicWarpPage::mouseMoveEvent(QMouseEvent *e)
{
    if (!(e->buttons() & Qt::LeftButton)) {
        MusicWarp::setIsHideMax(false, true);
        return;
    }
    MusicWarp::setIsHideMax(false);
    if (!m_dragLastY)
        return;
    const double y = e->globalPosition().y();
    const double d = y - *m_dragLastY;
    if (d == 0)
        return;
    const qint64 ms = std::max<qint64>(1, m_dragClock.restart());
    m_dragSpeed = d * 1000.0 / ms;
    m_dragLastY = y;
    const double h = height() > 0 ? height() : 1;
    const double v = MusicWarpDrag_c::update(MusicWarp::pageAnimateController().value(), d, h);
    MusicWarp::pageAnimateController().jumpTo(v);
    if (v < 0)
        MusicWarp::setIsHideMax(false, false, MusicWarp::isHiddenMax().value());
    placeFrame();
}

void MusicWarpPage::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_dragLastY)
        return;
    m_dragLastY.reset();
    const double v = MusicWarp::pageAnimateController().value();
    if (v == 0)
        return;
    const MusicWarpDrag_c::End end = MusicWarpDrag_c::end(v, m_dragSpeed);
    MyAnimValue_c &c = MusicWarp::pageAnimateController();
    c.setHost(this);
    if (end.close) {
        m_closing = true;
        c.animateAlways(1.0, end.durationMs, QEasingCurve::Linear);
    } else {
        c.animateAlways(0.0, end.durationMs, QEasingCurve::OutBack);
    }
    placeFrame();
}

void MusicWarpPage::leaveEvent(QEvent *) { MusicWarp::setIsHideMax(true); }
