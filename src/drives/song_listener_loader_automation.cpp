// The reading automation command "bindings": the open sync sheet of a playlist's sources and a
// playlist's stored songs.
//   bindings state             -> "bindings state syncing=<0|1> tips=<tip|...> summary=<text>"
//   bindings songs <name>      -> "bindings songs n=<n> names=<a,b> listeners=<n>" (as stored)
#include "core/detached_task.h"
#include "drives/song_listener_loaders.h"
#include "library/playlist_store.h"
#include "plugins/song_listener.h"
#include "plugins/song_listener_sheet.h"
#include "shell/automation.h"

using namespace Qt::StringLiterals;

namespace {

// Puts the command's word in front, so callers pass only the rest of the answer.
void bindingsAutoSay(const QString &line)
{
    ShellAutomation_c::say(u"bindings "_s + line);
}

void bindingsAutoState()
{
    // Without an open sheet there is no state to read, and the answer is "state none".
    const auto state = SongListenerSheet_c::openState();
    if (!state) {
        bindingsAutoSay(u"state none"_s);
        return;
    }
    QStringList tips;
    // One tip per listener in the sheet's order, so the third tip belongs to the third listener.
    for (int i = 0; i < state->listeners->list.size(); ++i)
        tips << state->tipOf(i);
    // The two texts go into one arg call, which fills both places in a single pass: a "%3" inside
    // a tip is not taken for the summary's place.
    bindingsAutoSay(u"state syncing=%1 tips=%2 summary=%3"_s.arg(int(state->syncing)).arg(tips.join(u'|'), state->summary));
}

// `name` is taken by value because the run is detached and goes on after the caller's string is
// gone.
QCoro::Task<> bindingsAutoSongs(QString name)
{
    PlaylistStore *store = PlaylistStore::to();
    if (!store) {
        bindingsAutoSay(u"songs none"_s);
        co_return;
    }
    auto read = store->localDB_getList();
    const QList<PlaylistEntity_c> lists = co_await std::move(read);
    for (PlaylistEntity_c l : lists) {
        // The match is exact, and the first list of that name ends the run; a later one with the
        // same name is not reported.
        if (l.name != name)
            continue;
        auto load = store->load_playList_song(l, false);
        const std::optional<QList<SongEntity_c>> songs = co_await std::move(load);
        QStringList names;
        // Songs that could not be loaded count as none, so the answer is n=0, as for an empty
        // playlist.
        for (const SongEntity_c &s : songs.value_or(QList<SongEntity_c>()))
            names << s.name;
        bindingsAutoSay(u"songs n=%1 names=%2 listeners=%3"_s.arg(names.size())
                            .arg(names.join(u','))
                            .arg(l.song_listener ? l.song_listener->size() : 0));
        co_return;
    }
    bindingsAutoSay(u"songs none"_s);
}

} // namespace

void installSongListenerLoaderAutomation()
{
    if (!ShellAutomation_c::enabled())
        return;
    ShellAutomation_c::addCommand(u"bindings"_s, [](const QString &rest) {
        const QString line = rest.trimmed();
        // Only the first space splits: "songs My list" gives the verb "songs" and the name "My
        // list".
        const QString verb = line.section(u' ', 0, 0);
        const QString arg = line.section(u' ', 1).trimmed();
        if (verb == u"state"_s) {
            bindingsAutoState();
        } else if (verb == u"songs"_s) {
            // The handler is a plain function and cannot wait, so the answer is said later, once
            // the store has been read.
            snvDetach(bindingsAutoSongs(arg), "BindingsAutomation.songs");
        } else {
            bindingsAutoSay(u"unknown "_s + line);
        }
    });
}
