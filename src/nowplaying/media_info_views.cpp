/*
 * Shows the playing song's name and artist as two small widgets that watch the playlist store.
 * Both rebuild on the same two store ids and fall back to a translated default when there is no
 * store, or when the field is empty. The title replaces its marquee for a new text, while the
 * artist line keeps one view and only sets its text.
 */
#include "nowplaying/media_info_views.h"

#include "core/i18n/snv_langs.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"

using namespace Qt::StringLiterals;

namespace {
const QStringList kSongIds{u"SongInfo"_s, u"CurrentSong"_s};
}

QString MeidaInfoName::currentText()
{
    PlaylistStore *s = PlaylistStore::to();
    const QString name = s ? s->currentSong.value().name : QString();
    return name.isEmpty() ? SnvLangs::songInfo_name_default() : name;
}

MeidaInfoName::MeidaInfoName(std::optional<int> fontSize, Qt::Alignment align, QWidget *parent)
    : QWidget(parent), m_size(fontSize.value_or(38)), m_align(align)
{
    setObjectName(u"meidaInfoName"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    rebuild();
    if (PlaylistStore *s = PlaylistStore::to())
        m_subs << s->addWatcher([this] { rebuild(); }, kSongIds);
}

void MeidaInfoName::rebuild()
{
    const QString text = currentText();
    // An unchanged text keeps the running marquee, since the store can report an update that
    // leaves the name as it was.
    if (m_view && m_view->text == text)
        return;
    delete m_view;
    m_view = new MyTextMarquee(text, m_align, std::nullopt, MyTextStyle::main(m_size, std::nullopt, 400), std::nullopt, this);
    // This also runs after the widget is laid out, when no resize event is due, so the new child
    // needs its geometry and show() here.
    m_view->setGeometry(rect());
    m_view->show();
    updateGeometry();
}

QSize MeidaInfoName::sizeHint() const { return m_view ? m_view->sizeHint() : QSize(); }

void MeidaInfoName::resizeEvent(QResizeEvent *)
{
    if (m_view)
        m_view->setGeometry(rect());
}

QString MeidaInfoArtist::currentText()
{
    PlaylistStore *s = PlaylistStore::to();
    const QString artist = s ? s->currentSong.value().artist : QString();
    return artist.isEmpty() ? SnvLangs::songInfo_artist_default() : artist;
}

MeidaInfoArtist::MeidaInfoArtist(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"meidaInfoArtist"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The view must exist before rebuild(), which uses it without a null check.
    m_view = new MyTextCross(QString(), MyTextStyle::cross(42), this);
    m_view->align = Qt::AlignLeft | Qt::AlignVCenter;
    m_view->elide = true;
    rebuild();
    if (PlaylistStore *s = PlaylistStore::to())
        m_subs << s->addWatcher([this] { rebuild(); }, kSongIds);
}

void MeidaInfoArtist::rebuild()
{
    m_view->setText(currentText());
    updateGeometry();
}

QSize MeidaInfoArtist::sizeHint() const { return m_view->sizeHint(); }

void MeidaInfoArtist::resizeEvent(QResizeEvent *) { m_view->setGeometry(rect()); }
