// The more page's links to the playing song's artists and album.

#include "nowplaying/more_page.h"

#include "core/i18n/snv_langs.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "nowplaying/more_blocks.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>
#include <QLayoutItem>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The argument for this route is a list of names even for a single artist; the album route takes a
// plain string.
const QString moreArtistRoute = u"/song/history/artist/item"_s;
const QString moreAlbumRoute = u"/song/history/alumb/item"_s;

// One entry: its text on one line and a forward arrow.
QWidget *moreLinkEntry(const MoreSongLink_c &link)
{
    auto *inner = new QWidget;
    auto *row = new QHBoxLayout(inner);
    const int pad = int(r(30));
    row->setContentsMargins(pad, pad / 2, pad, pad / 2);
    auto *text = new MyTextMain(link.text);
    text->setObjectName(u"moreLinkText"_s);
    row->addWidget(text, 1);
    row->addWidget(new MySimpleBtn_pointRight);
    // The link is captured by copy, because the entry stays on the page after the list it came
    // from is gone.
    auto *tap = new MyGestureDetector(inner, [link] { MoreBtnWarp::openLink(link); });
    tap->setObjectName(u"moreLink"_s);
    tap->setCursor(Qt::PointingHandCursor);
    return tap;
}

QWidget *moreLinkBlock(const QString &title, const QList<MoreSongLink_c> &links)
{
    auto *block = new MoreBlock;
    auto *col = new QVBoxLayout(block);
    const int pad = int(r(30));
    col->setContentsMargins(pad, pad, pad, pad);
    col->setSpacing(int(r(10)));
    col->addWidget(new MyTextCross(title));
    for (const MoreSongLink_c &l : links)
        col->addWidget(moreLinkEntry(l));
    return block;
}

} // namespace

// Two names A and B give three entries: first "『2』" followed by the slice's text, which opens both
// together, then A and B alone. One name gives one entry, and no name gives an empty list.
QList<MoreSongLink_c> MoreBtnWarp::artistLinks(const QString &artistText)
{
    const SnvArtistSlice_c slice = PlaylistStore::sliceSongArtist(artistText);
    QList<MoreSongLink_c> out;
    QStringList names;
    // Blank names are dropped before counting, so a name beside a blank one gets no count entry.
    // The names kept are not trimmed.
    for (const QString &n : slice.names)
        if (!n.trimmed().isEmpty())
            names << n;
    if (names.size() >= 2)
        out << MoreSongLink_c{u"『"_s + QString::number(names.size()) + u"』"_s + slice.text, moreArtistRoute,
                              QVariant(names)};
    for (const QString &n : names)
        out << MoreSongLink_c{n, moreArtistRoute, QVariant(QStringList{n})};
    return out;
}

std::optional<MoreSongLink_c> MoreBtnWarp::albumLink(const std::optional<QString> &album)
{
    // A missing and an empty album name are treated alike: there is no link.
    if (!album || album->isEmpty())
        return std::nullopt;
    return MoreSongLink_c{*album, moreAlbumRoute, QVariant(*album)};
}

void MoreBtnWarp::openLink(const MoreSongLink_c &link)
{
    SnvRoute_c::removeWhenAutoPush(link.route);
    SnvRoute_c::open(link.route, link.argument);
}

void MoreBtnWarp::rebuildLinks()
{
    // takeAt() only hands the item over, so both the item and its widget must be deleted here. The
    // widget goes first, as it is reached through the item. The loop ends when the layout is empty
    // and takeAt() returns null.
    while (QLayoutItem *item = m_links->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const PlaylistStore *s = PlaylistStore::to();
    const SongEntity_c song = s ? s->currentSong.value() : SongEntity_c();
    const QList<MoreSongLink_c> artists = artistLinks(song.artist);
    // The block is added only when it has entries, so a title never stands alone.
    if (!artists.isEmpty()) {
        QWidget *b = moreLinkBlock(SnvLangs::labelText_song_artist(), artists);
        b->setObjectName(u"moreArtists"_s);
        m_links->addWidget(b);
    }
    const auto album = albumLink(song.info.album);
    if (album) {
        QWidget *b = moreLinkBlock(SnvLangs::labelText_song_album(), {*album});
        b->setObjectName(u"moreAlbum"_s);
        m_links->addWidget(b);
    }
}
