#include "musiccloud/music_cloud_automation.h"

#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "kit/buttons.h"
#include "musiccloud/music_cloud_list.h"
#include "musiccloud/music_cloud_song_edit.h"
#include "musiccloud/music_cloud_store.h"
#include "musiccloud/music_cloud_upload.h"
#include "playback/media_coder.h"
#include "shell/automation.h"
#include "shell/snv_route.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

MusicCloudList *cloudAutoList() { return snvAutoFindVisible<MusicCloudList>(u"musicCloudList"_s); }

void cloudAutoSayList(MusicCloudList *list)
{
    if (!list) {
        ShellAutomation_c::say(u"musiccloud-list none"_s);
        return;
    }
    QStringList names;
    for (const MusicCloudListItem_c &row : list->cloudCtrl()->list)
        names << MusicCloudList::cateWord(row);
    ShellAutomation_c::say(u"musiccloud-list n=%1 names=%2"_s.arg(names.size()).arg(names.join(u'|')));
}

QCoro::Task<MusicCloudList *> cloudAutoWaitLoaded(int ms = 20000)
{
    for (int waited = 0; waited < ms; waited += 50) {
        MusicCloudList *list = cloudAutoList();
        if (list && !list->cloudCtrl()->isAllShimmer)
            co_return list;
        co_await LoopSleep_c(std::chrono::milliseconds(50));
    }
    co_return nullptr;
}

QCoro::Task<> cloudAutoOpen()
{
    SnvRoute_c::open(u"/plugins/cloud"_s);
    co_await LoopSleep_c(std::chrono::milliseconds(300));
    auto wait = cloudAutoWaitLoaded();
    MusicCloudList *list = co_await std::move(wait);
    cloudAutoSayList(list);
}

// Fills the editor once it shows and confirms it.
QCoro::Task<> cloudAutoFillEditor(QString name)
{
    for (int waited = 0; waited < 10000; waited += 50) {
        QWidget *page = snvAutoFindVisible<QWidget>(u"EditMusicCloudSong"_s);
        EditMusicCloudSong *form = EditMusicCloudSong::of(page);
        MyBtn *submit = page ? page->findChild<MyBtn *>(u"cloudSongSubmit"_s) : nullptr;
        if (form && submit && submit->painter.params.onTap) {
            *form->song_name = name;
            submit->painter.params.onTap();
            co_return;
        }
        co_await LoopSleep_c(std::chrono::milliseconds(50));
    }
}

QCoro::Task<> cloudAutoEdit(int index, QString name)
{
    QPointer<MusicCloudList> list = cloudAutoList();
    if (!list || index < 0 || index >= list->cloudCtrl()->list.size()) {
        ShellAutomation_c::say(u"musiccloud-edited missing"_s);
        co_return;
    }
    list->ensureInit();
    snvDetach(cloudAutoFillEditor(name), "MusicCloudAutomation.fillEditor");
    auto ctrl = list->controller;
    auto save = MyListControllerBase::autoSave(ctrl, [list, index]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
        if (!list)
            co_return MyListCtrlBehavior_e::None;
        auto run = list->editRow(index);
        co_return co_await std::move(run);
    });
    const std::optional<MyListCtrlBehavior_e> r = co_await std::move(save);
    const bool saved = r == MyListCtrlBehavior_e::SaveAndUpdate && !ctrl->isEdit();
    ShellAutomation_c::say(u"musiccloud-edited saved=%1"_s.arg(saved ? 1 : 0));
}

void cloudAutoPlay(int index)
{
    MusicCloudList *list = cloudAutoList();
    const MusicCloudListItem_c *row = nullptr;
    if (list && index >= 0 && index < list->cloudCtrl()->list.size())
        row = &list->cloudCtrl()->list[index];
    if (!row) {
        ShellAutomation_c::say(u"musiccloud-tapped missing"_s);
        return;
    }
    list->ensureInit();
    const QString name = MusicCloudList::cateWord(*row);
    if (list->use_onItemTap)
        list->use_onItemTap(index);
    ShellAutomation_c::say(u"musiccloud-tapped "_s + name);
}

// The list's upload of one local file (as if picked); says each item's state once the queue stopped.
QCoro::Task<> cloudAutoUpload(QString path)
{
    QPointer<MusicCloudList> list = cloudAutoList();
    if (!list) {
        ShellAutomation_c::say(u"musiccloud-uploaded none"_s);
        co_return;
    }
    auto load = MyMediaCoder_c::to().loadLocalMediaInfo(path, QFileInfo(path).size());
    const SongEntity_c song = co_await std::move(load);
    if (!list)
        co_return;
    auto run = list->doUpload(QList<SongEntity_c>{song});
    co_await std::move(run);
    std::weak_ptr<MusicCloudUploadController_c> queue = MusicCloudStore::to().cloudUploadController;
    for (int waited = 0; waited < 60000 && MusicCloudStore::to().cloudUploadController; waited += 100)
        co_await LoopSleep_c(std::chrono::milliseconds(100));
    auto q = queue.lock();
    QStringList states;
    if (q)
        for (const OutDriveUploadEntityPtr &item : q->items)
            states << QString::number(int(item->state));
    ShellAutomation_c::say(u"musiccloud-uploaded states="_s + (q ? states.join(u',') : u"none"_s));
}

void cloudAutoCommand(const QString &rest)
{
    const QString verb = rest.section(u' ', 0, 0, QString::SectionSkipEmpty);
    const QString arg = rest.section(u' ', 1, 1, QString::SectionSkipEmpty);
    const QString tail = rest.section(u' ', 2, -1, QString::SectionSkipEmpty);
    if (verb == u"open"_s)
        snvDetach(cloudAutoOpen(), "MusicCloudAutomation.open");
    else if (verb == u"list"_s)
        cloudAutoSayList(cloudAutoList());
    else if (verb == u"edit"_s)
        snvDetach(cloudAutoEdit(arg.toInt(), tail), "MusicCloudAutomation.edit");
    else if (verb == u"play"_s)
        cloudAutoPlay(arg.toInt());
    else if (verb == u"upload"_s)
        snvDetach(cloudAutoUpload(rest.section(u' ', 1, -1, QString::SectionSkipEmpty)), "MusicCloudAutomation.upload");
    else
        ShellAutomation_c::say(u"musiccloud-unknown"_s);
}

} // namespace

void MusicCloudAutomation_c::install()
{
    ShellAutomation_c::addCommand(u"musiccloud"_s, &cloudAutoCommand);
}
