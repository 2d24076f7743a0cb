#include "librarypages/pages_automation.h"

#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/list/list_body.h"
#include "kit/list/list_item_view.h"
#include "kit/popup/my_popup.h"
#include "kit/popup/popup_views.h"
#include "library/playlist_store.h"
#include "librarypages/local_songs_page.h"
#include "librarypages/songs_page.h"
#include "shell/automation.h"
#include "shell/global_pages.h"
#include "shell/snv_route.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<> pagesOpenSongs(qint64 pid)
{
    PlaylistStore *store = PlaylistStore::to();
    if (!store) {
        ShellAutomation_c::say(u"songs no-list "_s + QString::number(pid));
        co_return;
    }
    std::optional<PlaylistEntity_c> found;
    for (const PlaylistEntity_c &l : store->lists_local)
        if (l.pid == pid)
            found = l;
    // A local list arrives with its songs, as the list view hands it over.
    if (found && !found->songAvailable) {
        auto reading = store->load_playList_song(*found, false, true, MyLoadPlain_e::OnlyCache);
        const std::optional<QList<SongEntity_c>> songs = co_await std::move(reading);
        if (songs) {
            found->setSongs(*songs);
            found->songAvailable = true;
        }
    }
    if (!found) {
        QList<qint64> pids;
        pids << pid;
        auto loading = store->load_lists_byPids(pids, false, MyLoadPlain_e::OnlyNet);
        const std::optional<QList<PlaylistEntity_c>> lists = co_await std::move(loading);
        if (lists && !lists->isEmpty())
            found = lists->first();
    }
    if (!found) {
        ShellAutomation_c::say(u"songs no-list "_s + QString::number(pid));
        co_return;
    }
    SnvRoute_c::open(u"/songs"_s, SongsPage::arguments(*found));
    ShellAutomation_c::say(u"songs opened "_s + QString::number(pid));
}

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
    // The local library page: "open", "view <1..4>", "tap <row>" (a row of the shown list, as a
    // click does), "marked" (the rows drawn as playing) and "state".
    ShellAutomation_c::addCommand(u"localsongs"_s, [](const QString &rest) {
        const QString verb = rest.section(u' ', 0, 0);
        if (verb == u"open"_s) {
            SnvRoute_c::open(u"/songs/local"_s);
            ShellAutomation_c::say(u"localsongs opened"_s);
            return;
        }
        LocalSongsPage *s = pagesTopLocalSongsPage();
        if (!s) {
            ShellAutomation_c::say(u"localsongs page=0"_s);
            return;
        }
        if (verb == u"tap"_s) {
            auto *list = qobject_cast<MyListBase *>(s->shownList());
            const int row = rest.section(u' ', 1, 1).toInt();
            if (!list || row < 0 || row >= list->getItemCount()) {
                ShellAutomation_c::say(u"localsongs tapped none"_s);
                return;
            }
            list->ensureInit();
            if (list->use_onItemTap)
                list->use_onItemTap(row);
            ShellAutomation_c::say(u"localsongs tapped "_s + QString::number(row));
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
        if (verb == u"view"_s) {
            switch (rest.section(u' ', 1, 1).toInt()) {
            case 1:
                s->clickToSongs();
                break;
            case 2:
                s->clickToFolders();
                break;
            case 3:
                s->clickToArtist();
                break;
            case 4:
                s->clickToAlbum();
                break;
            default:
                break;
            }
        }
        PlaylistStore *store = PlaylistStore::to();
        QStringList groups;
        for (const LocalSongsGroup_c &g : s->groups(s->showType()))
            groups << g.name + u":"_s + QString::number(g.songs.size());
        // The list on screen: its class and its rows.
        QString list;
        if (auto *shown = qobject_cast<MyListBase *>(s->shownList()))
            list = QString::fromLatin1(shown->metaObject()->className()) + u":"_s + QString::number(shown->getItemCount());
        ShellAutomation_c::say(u"localsongs page=1 view=%1 library=%2 groups=%3 list=%4"_s.arg(int(s->showType()))
                                   .arg(store ? store->localSongs.song.size() : -1)
                                   .arg(groups.join(u","_s), list));
    });

    ShellAutomation_c::addCommand(u"songs"_s, [](const QString &rest) {
        const QString verb = rest.section(u' ', 0, 0);
        if (verb == u"open"_s) {
            snvDetach(pagesOpenSongs(rest.section(u' ', 1, 1).toLongLong()), "PagesAutomation.open");
        } else if (verb == u"state"_s) {
            SongsPage *s = pagesTopSongsPage();
            if (!s) {
                ShellAutomation_c::say(u"songs page=0"_s);
                return;
            }
            const QList<SongEntity_c> songs = s->songs();
            ShellAutomation_c::say(u"songs page=1 pid=%1 count=%2 skeleton=%3 first=%4"_s.arg(s->playlist.pid)
                                       .arg(songs.size())
                                       .arg(s->isSkeleton() ? 1 : 0)
                                       .arg(songs.isEmpty() ? QString() : songs.first().name));
        } else {
            ShellAutomation_c::say(u"songs unknown "_s + verb);
        }
    });
    ShellAutomation_c::addCommand(u"textinput"_s, [](const QString &rest) {
        if (SnvRoute_c::openCount(u"/global/textInput"_s) < 1) {
            ShellAutomation_c::say(u"textinput none"_s);
            return;
        }
        // Types the text into the open input page and confirms it as its button does.
        TextInputPage *input = nullptr;
        for (QWidget *w : QApplication::allWidgets())
            if (auto *t = qobject_cast<TextInputPage *>(w); t && t->isVisible())
                input = t;
        if (input) {
            input->pageArg.bindStr->setValue(rest);
            if (input->pageArg.onConfirm) {
                input->pageArg.onConfirm(input->pageArg);
                ShellAutomation_c::say(u"textinput answered"_s);
                return;
            }
        }
        SnvRoute_c::back(QVariant(rest));
        ShellAutomation_c::say(u"textinput answered"_s);
    });
    ShellAutomation_c::addCommand(u"snack"_s, [](const QString &rest) {
        const QString title = rest.section(u' ', 1);
        for (MySnackBarView *v : MyPopup::snackBars()) {
            if (v->title != title)
                continue;
            if (MyBtn *b = v->findChild<MyBtn *>(); b && b->params().onTap) {
                b->params().onTap();
                ShellAutomation_c::say(u"snack pressed "_s + title);
                return;
            }
        }
        ShellAutomation_c::say(u"snack none "_s + title);
    });
}
