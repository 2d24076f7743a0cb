/*
 * Registers two read-only text commands with the shell's automation, each of which looks up a
 * visible page, reads its state and answers with a single line. The page is searched for again on
 * every call, so no pointer to it is kept between commands. A page that is not on screen is an
 * ordinary answer (page=0), not an error.
 */
#include "librarypages/pages_automation.h"

#include "kit/list/list_body.h"
#include "kit/list/list_item_view.h"
#include "library/playlist_store.h"
#include "librarypages/local_songs_page.h"
#include "librarypages/songs_page.h"
#include "lists/playlist_local_songs.h"
#include "shell/automation.h"

#include <QApplication>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Gives nullptr when no visible page is found, so callers check before reading.
SongsPage *pagesTopSongsPage()
{
    SongsPage *top = nullptr;
    for (QWidget *w : QApplication::allWidgets())
        if (w->objectName() == u"SongsPage"_s && w->isVisible())
            if (SongsPage *s = SongsPage::of(w))
                top = s;
    return top;
}

LocalSongsPage *pagesTopLocalSongsPage()
{
    LocalSongsPage *top = nullptr;
    for (QWidget *w : QApplication::allWidgets())
        if (w->objectName() == u"LocalSongsPage"_s && w->isVisible())
            if (LocalSongsPage *s = LocalSongsPage::of(w))
                top = s;
    return top;
}

} // namespace

void snvInstallPagesAutomation()
{
    // The local library page: "marked" (the rows drawn as playing), otherwise its state.
    ShellAutomation_c::addCommand(u"localsongs"_s, [](const QString &rest) {
        // The first word picks the report. An empty or unknown word matches no branch below and
        // ends in the general state line.
        const QString verb = rest.section(u' ', 0, 0);
        LocalSongsPage *s = pagesTopLocalSongsPage();
        if (!s) {
            ShellAutomation_c::say(u"localsongs page=0"_s);
            return;
        }
        if (verb == u"marked"_s) {
            // The rows of the shown list drawn as the playing song (by index).
            QStringList marked;
            if (QWidget *shown = s->shownList()) {
                for (const MyListItemView *item : shown->findChildren<MyListItemView *>())
                    if (item->isVisible() && item->isSelected())
                        marked << QString::number(item->index);
            }
            ShellAutomation_c::say(u"localsongs marked="_s + (marked.isEmpty() ? u"none"_s : marked.join(u',')));
            return;
        }
        PlaylistStore *store = PlaylistStore::to();
        if (verb == u"rows"_s) {
            // The song list's items against the library: whether they are its first songs in
            // order (`head`) and each song once (`distinct`).
            auto *shown = qobject_cast<PlaylistLocalSongs *>(s->shownList());
            // qobject_cast takes a null pointer too, so "rows none" covers both no shown list and
            // a list of another class.
            if (!shown || !store) {
                ShellAutomation_c::say(u"localsongs rows none"_s);
                return;
            }
            const QList<SongEntity_c> &rows = shown->songCtrl()->list;
            const QList<SongEntity_c> &library = store->localSongs.song;
            bool head = rows.size() <= library.size();
            QSet<qint64> sids;
            for (qsizetype i = 0; i < rows.size(); ++i) {
                // The order in the condition matters: with more rows than library songs head
                // starts false, and the short circuit then keeps library.at(i) from being read
                // past its end. Example: 50 rows against 200 songs give head=1 if the first 50
                // sids agree.
                head = head && rows.at(i).sid == library.at(i).sid;
                // A repeated sid does not grow the set: sids 4, 7, 4 make 2 entries for 3 rows,
                // hence distinct=0.
                sids.insert(rows.at(i).sid);
            }
            ShellAutomation_c::say(u"localsongs rows n=%1 library=%2 head=%3 distinct=%4"_s.arg(rows.size())
                                       .arg(library.size())
                                       .arg(int(head))
                                       .arg(int(sids.size() == rows.size())));
            return;
        }
        QStringList groups;
        for (const LocalSongsGroup_c &g : s->groups(s->showType()))
            groups << g.name + u":"_s + QString::number(g.songs.size());
        // The list on screen: its class and its rows.
        QString list;
        if (auto *shown = qobject_cast<MyListBase *>(s->shownList()))
            list = QString::fromLatin1(shown->metaObject()->className()) + u":"_s + QString::number(shown->getItemCount());
        // library=-1 means there is no store, while 0 is an empty library. The group names and the
        // list text go into one arg() call, so a "%4" inside a group name is not taken for a
        // placeholder.
        ShellAutomation_c::say(u"localsongs page=1 view=%1 library=%2 groups=%3 list=%4"_s.arg(int(s->showType()))
                                   .arg(store ? store->localSongs.song.size() : -1)
                                   .arg(groups.join(u","_s), list));
    });

    ShellAutomation_c::addCommand(u"songs"_s, [](const QString &rest) {
        const QString verb = rest.section(u' ', 0, 0);
        if (verb == u"state"_s) {
            SongsPage *s = pagesTopSongsPage();
            if (!s) {
                ShellAutomation_c::say(u"songs page=0"_s);
                return;
            }
            // Count and first name are read from this one list, so they agree with each other.
            const QList<SongEntity_c> songs = s->songs();
            ShellAutomation_c::say(u"songs page=1 pid=%1 count=%2 skeleton=%3 first=%4"_s.arg(s->playlist.pid)
                                       .arg(songs.size())
                                       .arg(s->isSkeleton() ? 1 : 0)
                                       .arg(songs.isEmpty() ? QString() : songs.first().name));
        } else {
            // Unlike localsongs there is no default report: an empty verb is answered as unknown
            // too.
            ShellAutomation_c::say(u"songs unknown "_s + verb);
        }
    });
}
