/*
 * Lays out the side pane from its own height. A resize goes through relayout, which asks formFor
 * what fits and rebuilds the lyric only if its kind changed. Changes in the lyric store or in the
 * tab's lyric flag go straight to rebuildLyric, which uses the form stored last. The song line
 * follows the current song on its own.
 */
#include "mainpages/music_row_control.h"

#include "core/detached_task.h"
#include "kit/animated_height.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "lyrics/mini_lyric.h"
#include "lyricstore/lyric_list_view.h"
#include "lyricstore/lyric_store.h"
#include "mainpages/music_page.h"
#include "shell/music_play_button.h"
#include "shell/shell_playlist.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The callbacks capture this or the song label. As a member, this struct is destroyed before
// QWidget deletes the child widgets, so the subscriptions end while the label still exists.
struct MusicRowControl::Subs
{
    StreamzqSubscription_c song;
    StreamzqSubscription_c lyric;
    StreamzqSubscription_c show;
};

MusicRowControl::Form_c MusicRowControl::formFor(double height, double normalLimit, double miniLimit)
{
    Form_c f;
    // The control row's 150 units come off first, and the song line takes another 150 only if more
    // than 600 remain. With one pixel per unit and limits of 500 and 100, a height of 900 leaves
    // 750, then 600 with the song line: a list 600 high. A height of 700 leaves 550: a list, no
    // song line. All limits are exclusive.
    double a = height - r(150);
    if (a > r(600)) {
        f.songLine = true;
        a -= r(150);
    }
    if (a > normalLimit)
        f.lyric = Lyric_e::List;
    else if (a > miniLimit)
        f.lyric = Lyric_e::Mini;
    f.lyricHeight = f.lyric == Lyric_e::None ? 0 : a;
    return f;
}

MusicRowControl::MusicRowControl(QWidget *parent) : QWidget(parent), m_subs(std::make_unique<Subs>())
{
    setObjectName(u"musicRowControl"_s);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    auto *song = new MyTextMain(QString(), MyTextStyle::main(50));
    song->setObjectName(u"musicSongLine"_s);
    song->align = Qt::AlignCenter;
    song->setFixedHeight(int(r(150)));
    auto showSong = [song] {
        const PlaylistStore *s = PlaylistStore::to();
        const SongEntity_c cur = s ? s->currentSong.value() : SongEntity_c();
        song->setText(MusicPage::songLine(cur.name, cur.artist));
    };
    showSong();
    if (PlaylistStore *s = PlaylistStore::to())
        m_subs->song = s->currentSong.watch([showSong](const SongEntity_c &) { showSong(); }, false);
    m_song = song;
    lay->addWidget(song);

    // The lyric's height eases to each new form in 500 ms.
    m_lyricBox = new MyAnimatedHeight(500);
    m_lyricBox->setObjectName(u"musicLyricBox"_s);
    lay->addWidget(m_lyricBox);
    lay->addStretch(1);

    auto *ctrl = new QWidget;
    ctrl->setObjectName(u"musicControlRow"_s);
    ctrl->setFixedHeight(int(r(150)));
    auto *cl = new QHBoxLayout(ctrl);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->addStretch(1);
    cl->addWidget(new MyBtn(MyBtnParams{.svgName = u"pointLeft2"_s, .onTap = [] { ShellPlaylist_c::prev(false); }, .shadow = false,
                                        .size = r(100)}));
    cl->addStretch(1);
    cl->addWidget(new MusicPlayButton(200));
    cl->addStretch(1);
    cl->addWidget(new MyBtn(MyBtnParams{.svgName = u"pointRight2"_s, .onTap = [] { ShellPlaylist_c::next(false); }, .shadow = false,
                                        .size = r(100)}));
    cl->addStretch(1);
    lay->addWidget(ctrl);

    if (LyricStore *store = LyricStore::to())
        m_subs->lyric = store->addWatcher([this] { rebuildLyric(); }, {LyricStore::slyricSrcId()});
    m_subs->show = MusicPage::showSimpleLyric().watch([this](const bool &) { rebuildLyric(); }, false);
    // Needs m_song and m_lyricBox, so it comes last. Forcing it builds the lyric before any resize
    // arrives.
    relayout(true);
}

// Defaulted here because unique_ptr needs the complete Subs to delete it, and the header only
// declares that struct.
MusicRowControl::~MusicRowControl() = default;

bool MusicRowControl::lyricShown() const { return m_lyric != nullptr; }

void MusicRowControl::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    relayout(false);
}

void MusicRowControl::relayout(bool force)
{
    const double font = snvLyricViewStyle().fontSize;
    const Form_c f = formFor(height(), MiniLyricAuto::defLimitNormalHeight(font), MiniLyricAuto::defLimitMiniHeight(font));
    // While the kind stays the same, the existing lyric view is kept and just its box gets a new
    // target height, so dragging the window does not recreate it at every step.
    const bool kindChanged = !m_built || f.lyric != m_form.lyric;
    m_form = f;
    m_built = true;
    m_song->setVisible(f.songLine);
    if (force || kindChanged)
        rebuildLyric();
    else
        m_lyricBox->setTargetHeight(m_lyric ? int(f.lyricHeight) : 0);
}

void MusicRowControl::rebuildLyric()
{
    // Cleared first, so every path that creates no view ends with a null child, a target height of
    // 0 and lyricShown() false.
    m_lyric = nullptr;
    const LyricStore *store = LyricStore::to();
    const auto lyric = store ? store->currentLyric() : nullptr;
    // Shown only while a lyric with lines is held and the now-playing screen is not over the tab.
    if (lyric && !lyric->lrc.isEmpty() && MusicPage::showSimpleLyric().value()) {
        switch (m_form.lyric) {
        case Lyric_e::None: break;
        case Lyric_e::List: m_lyric = new LyricList(); break;
        case Lyric_e::Mini: m_lyric = snvMakeMiniLyric(nullptr, 1.0, false); break;
        }
    }
    if (m_lyric)
        m_lyric->setObjectName(m_form.lyric == Lyric_e::List ? u"musicLyricList"_s : u"musicMiniLyric"_s);
    m_lyricBox->setChild(m_lyric);
    m_lyricBox->setTargetHeight(m_lyric ? int(m_form.lyricHeight) : 0);
}
