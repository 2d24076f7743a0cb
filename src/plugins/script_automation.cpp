#include "plugins/script_automation.h"

#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/popup/my_popup.h"
#include "kit/popup/popup_views.h"
#include "library/playlist_store.h"
#include "playback/my_media_player.h"
#include "plugins/script_lists.h"
#include "plugins/script_manager.h"
#include "plugins/script_pages.h"
#include "plugins/script_sheets.h"
#include "shell/automation.h"

#include <QApplication>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace {

void scriptAutoTap(QWidget *w)
{
    const QPoint c = w->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, c, w->mapToGlobal(c), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, c, w->mapToGlobal(c), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

void scriptAutoTapNamed(const QString &name, const QString &answer)
{
    QWidget *w = snvAutoFindVisible<QWidget>(name);
    if (!w) {
        ShellAutomation_c::say(u"tasks tap-none "_s + name);
        return;
    }
    scriptAutoTap(w);
    ShellAutomation_c::say(answer);
}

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
    ShellAutomation_c::say(u"tasks library count=%1 scripts=%2"_s.arg(store->localSongs.song.size()).arg(counts.join(u',')));
}

QCoro::Task<bool> scriptAutoSaveSong(qint64 sid, std::shared_ptr<ScriptEntity_c> set)
{
    PlaylistStore *store = PlaylistStore::to();
    if (!store)
        co_return false;
    for (SongEntity_c &s : store->localSongs.song) {
        if (s.sid != sid)
            continue;
        s.script = set;
        auto save = store->saveLocalSonglist();
        co_await std::move(save);
        ShellAutomation_c::say(u"tasks saved count=%1"_s.arg(set->list.size()));
        co_return true;
    }
    co_return false;
}

QCoro::Task<> scriptAutoSheet(int index)
{
    PlaylistStore *store = PlaylistStore::to();
    if (!store || index < 0 || index >= store->localSongs.song.size()) {
        ShellAutomation_c::say(u"tasks sheet none"_s);
        co_return;
    }
    const SongEntity_c song = store->localSongs.song[index];
    const qint64 sid = song.sid;
    ShellAutomation_c::say(u"tasks sheet open "_s + song.name);
    auto sheet = ScriptControlBottomSheet::showControlScript(
        ScriptEntity_c::of(song.script), ScriptType_e::Song,
        [sid](std::shared_ptr<ScriptEntity_c> set) { return scriptAutoSaveSong(sid, std::move(set)); });
    co_await std::move(sheet);
    ShellAutomation_c::say(u"tasks sheet closed"_s);
}

QCoro::Task<> scriptAutoPlay(int index)
{
    PlaylistStore *store = PlaylistStore::to();
    if (!store || index < 0 || index >= store->localSongs.song.size()) {
        ShellAutomation_c::say(u"tasks play none"_s);
        co_return;
    }
    const PlaylistEntity_c list = store->localSongs;
    const SongEntity_c song = list.song[index];
    ShellAutomation_c::say(u"tasks play "_s + song.name);
    auto play = store->play_ssong(list, song, false);
    co_await std::move(play);
}

ScriptTaskPage *scriptAutoPage()
{
    ScriptTaskPage *page = snvAutoFindVisible<ScriptTaskPage>();
    if (!page)
        ShellAutomation_c::say(u"tasks page none"_s);
    return page;
}

JsonNode_c scriptAutoData(const QString &text)
{
    if (text.isEmpty())
        return JsonNode_c::object();
    const std::optional<JsonNode_c> v = JsonNode_c::parse(text);
    return v && v->isObject() ? *v : JsonNode_c::object();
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
    ShellAutomation_c::say(u"tasks sheet-rows n=%1 %2"_s.arg(ctrl->list.size()).arg(rows.join(u'|')));
}

} // namespace

void ScriptAutomation_c::install()
{
    ShellAutomation_c::addCommand(u"tasks"_s, [](const QString &rest) {
        const QString line = rest.trimmed();
        const QString verb = line.section(u' ', 0, 0);
        const QString arg = line.section(u' ', 1);
        if (verb == u"state"_s) {
            scriptAutoState();
        } else if (verb == u"library"_s) {
            scriptAutoLibrary();
        } else if (verb == u"sheet"_s) {
            snvDetach(scriptAutoSheet(arg.toInt()), "ScriptAutomation.sheet");
        } else if (verb == u"sheet-add"_s) {
            scriptAutoTapNamed(u"scriptAdd"_s, u"tasks sheet-add tapped"_s);
        } else if (verb == u"sheet-rows"_s) {
            scriptAutoSheetRows();
        } else if (verb == u"sheet-confirm"_s) {
            scriptAutoTapNamed(u"sheetConfirm"_s, u"tasks sheet-confirm tapped"_s);
        } else if (verb == u"page-condition"_s || verb == u"page-work"_s) {
            ScriptTaskPage *page = scriptAutoPage();
            if (!page)
                return;
            const qint64 code = arg.section(u' ', 0, 0).toLongLong();
            const JsonNode_c data = scriptAutoData(arg.section(u' ', 1));
            if (verb == u"page-condition"_s) {
                page->addCondition(std::make_shared<ScriptCondition_c>(ScriptConditionType_c::toEnum(code), data));
                ShellAutomation_c::say(u"tasks page-condition rows=%1"_s.arg(page->conditions->list.size()));
            } else {
                page->addWork(std::make_shared<ScriptWork_c>(ScriptWorkType_c::toEnum(code), data));
                ShellAutomation_c::say(u"tasks page-work rows=%1"_s.arg(page->works->list.size()));
            }
        } else if (verb == u"submit"_s) {
            scriptAutoTapNamed(u"scriptSubmit"_s, u"tasks submit tapped"_s);
        } else if (verb == u"play"_s) {
            snvDetach(scriptAutoPlay(arg.toInt()), "ScriptAutomation.play");
        } else {
            ShellAutomation_c::say(u"tasks unknown "_s + line);
        }
    });
}
