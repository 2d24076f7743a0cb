/*
 * Answers the automation command "tasks" with one line of text about the automatic tasks. The
 * handler registered by install() picks a helper by the first word after the command; the helper
 * reads the live stores, the player or the visible sheet and replies through
 * ShellAutomation_c::say. Where an object is absent the reply says "none", so the sender still
 * gets an answer.
 */
#include "plugins/script_automation.h"

#include "kit/popup/my_popup.h"
#include "kit/popup/popup_views.h"
#include "library/playlist_store.h"
#include "playback/my_media_player.h"
#include "plugins/script_lists.h"
#include "plugins/script_manager.h"
#include "shell/automation.h"

using namespace Qt::StringLiterals;

namespace {

// Goes through ScriptEntity_c::of, so a set still held in its base form is parsed to be counted.
// No set counts as 0.
int scriptAutoCount(const std::shared_ptr<ScriptEntityBase_c> &set)
{
    return set ? int(ScriptEntity_c::of(set)->list.size()) : 0;
}

void scriptAutoState()
{
    SnvScriptManager &m = SnvScriptManager::to();
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    QStringList snacks;
    for (MySnackBarView *v : MyPopup::snackBars())
        snacks << v->title;
    // The volume is a fraction shown as a rounded percentage: 0.554 gives 55.
    ShellAutomation_c::say(u"tasks state song=%1 playlist=%2 init=%3 volume=%4 snacks=%5"_s.arg(
        m.songScript ? QString::number(m.songScript->list.size()) : u"none"_s,
        m.playlistScript ? QString::number(m.playlistScript->list.size()) : u"none"_s, m.isInit() ? u"1"_s : u"0"_s,
        player ? QString::number(qRound(player->volumeEvent.value() * 100)) : u"none"_s, snacks.join(u'|')));
}

void scriptAutoLibrary()
{
    PlaylistStore *store = PlaylistStore::to();
    if (!store) {
        ShellAutomation_c::say(u"tasks library none"_s);
        return;
    }
    QStringList counts;
    for (const SongEntity_c &s : store->localSongs.song)
        counts << QString::number(scriptAutoCount(s.script));
    // The counts follow the order of the songs: three songs with 2, 0 and 1 tasks give "count=3
    // scripts=2,0,1".
    ShellAutomation_c::say(u"tasks library count=%1 scripts=%2"_s.arg(store->localSongs.song.size()).arg(counts.join(u',')));
}

void scriptAutoSheetRows()
{
    auto *list = snvAutoFindVisible<ScriptList>(u"scriptList"_s);
    auto ctrl = list ? list->typedController : nullptr;
    if (!ctrl) {
        ShellAutomation_c::say(u"tasks sheet-rows none"_s);
        return;
    }
    QStringList rows;
    for (const ScriptItemPtr &t : ctrl->list)
        rows << t->getConditionListName() + u" => "_s + t->getWorkListName();
    // The names are inserted last, so a "%1" inside one of them is not taken for a placeholder.
    ShellAutomation_c::say(u"tasks sheet-rows n=%1 %2"_s.arg(ctrl->list.size()).arg(rows.join(u'|')));
}

} // namespace

void ScriptAutomation_c::install()
{
    ShellAutomation_c::addCommand(u"tasks"_s, [](const QString &rest) {
        const QString line = rest.trimmed();
        const QString verb = line.section(u' ', 0, 0);
        if (verb == u"state"_s) {
            scriptAutoState();
        } else if (verb == u"library"_s) {
            scriptAutoLibrary();
        } else if (verb == u"sheet-rows"_s) {
            scriptAutoSheetRows();
        } else {
            ShellAutomation_c::say(u"tasks unknown "_s + line);
        }
    });
}
