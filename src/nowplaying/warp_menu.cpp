#include "nowplaying/warp_menu.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "kit/popup/my_popup.h"
#include "kit/setting_rows.h"
#include "library/play_mode.h"
#include "library/playlist_store.h"
#include "shell/setting_store.h"

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<> menuChoosePlayMode()
{
    PlaylistStore *s = PlaylistStore::to();
    if (!s)
        co_return;
    QList<MyPlayMode_e> modes;
    modes << MyPlayMode_e::Order << MyPlayMode_e::Only << MyPlayMode_e::RealRand << MyPlayMode_e::SimulateRand
          << MyPlayMode_e::SimulateRandReflush;
    auto pick = MyPopup::showSelectSimple<MyPlayMode_e>(
        modes, SnvLangs::labelText_playback_playmode(), [](const MyPlayMode_e &m) { return MyPlayMode_c::toName(m); },
        std::nullopt, s->playModel, {}, std::nullopt, [](const MyPlayMode_e &m) -> std::optional<QString> {
            return MyPlayMode_c::toDepict(m);
        });
    const auto chosen = co_await std::move(pick);
    if (chosen)
        s->setPlayModel(*chosen);
}

QCoro::Task<> menuChooseDuration()
{
    SettingStore *s = MyStore::tryFind<SettingStore>();
    if (!s)
        co_return;
    QList<bool> values;
    values << false << true;
    auto pick = MyPopup::showSelectSimple<bool>(
        values, SnvLangs::btn_durationViewType(),
        [](const bool &v) { return v ? SnvLangs::labelText_min_second() : SnvLangs::labelText_hour_min_second(); },
        std::nullopt, s->enableMinuteAudioDuration, {}, std::nullopt, [](const bool &v) -> std::optional<QString> {
            return v ? u"示例『03:07』、『87:37』"_s : u"示例『03:07』、『01:27:37』"_s;
        });
    const auto chosen = co_await std::move(pick);
    if (chosen)
        s->setEnableMinuteAudioDuration(*chosen);
}

QCoro::Task<> menuChooseImmersion()
{
    SettingStore *s = MyStore::tryFind<SettingStore>();
    if (!s)
        co_return;
    QList<MyImmersionModel_e> modes;
    modes << MyImmersionModel_e::OnlyHide << MyImmersionModel_e::HideAndLock << MyImmersionModel_e::Disable;
    auto pick = MyPopup::showSelectSimple<MyImmersionModel_e>(
        modes, SnvLangs::btn_immersionModel(), [](const MyImmersionModel_e &m) { return MyImmersionModel_c::toName(m); },
        std::nullopt, s->immersionModel, {}, std::nullopt, [](const MyImmersionModel_e &m) -> std::optional<QString> {
            return MyImmersionModel_c::toDepict(m);
        });
    const auto chosen = co_await std::move(pick);
    if (chosen) {
        auto set = s->setImmersionModel(*chosen);
        co_await std::move(set);
    }
}

QCoro::Task<> menuRemoveCurrent()
{
    PlaylistStore *s = PlaylistStore::to();
    if (!s)
        co_return;
    const SongEntity_c song = s->currentSong.value();
    PlaylistEntity_c list = s->currentList.value();
    if (song.sid <= 0 || !list.removeFirstSongBySid(song.sid))
        co_return;
    s->currentList.notify(list, true);
}

MySettingListItemData_c menuRow(QString icon, QString title, std::optional<QString> info,
                                std::function<QCoro::Task<>()> action)
{
    MySettingListItemData_c row;
    row.leaderSvgName = std::move(icon);
    row.title = std::move(title);
    row.infoCross = std::move(info);
    row.longInfo = MySettingListItemData_c::isLongInfo(row.infoCross);
    if (action)
        row.onItemTap = [action](MySettingList *, const MySettingListItemData_c &, int) {
            MyPopup::closeTop();
            snvDetach(action(), "MusicWarpMenu.row");
        };
    else
        row.ignoreAction = true;
    return row;
}

} // namespace

QList<MySettingListItemData_c> _BuildMusicWarpCtrlBarContent::menuRows()
{
    QList<MySettingListItemData_c> rows;
    rows << menuRow(u"cloud"_s, SnvLangs::labelText_currentlyricFrom(), u"—"_s, {});
    const PlaylistStore *s = PlaylistStore::to();
    if (s && s->currentSong.value().sid > 0)
        rows << menuRow(u"subtract"_s, SnvLangs::btn_remove(), std::nullopt, &menuRemoveCurrent);
    rows << menuRow(u"sort"_s, SnvLangs::labelText_playback_playmode(),
                    s ? std::optional(MyPlayMode_c::toName(s->playModel)) : std::nullopt, &menuChoosePlayMode);
    rows << menuRow(u"time"_s, SnvLangs::btn_durationViewType(), std::nullopt, &menuChooseDuration);
    rows << menuRow(u"eye_l"_s, SnvLangs::btn_immersionModel(), std::nullopt, &menuChooseImmersion);
    return rows;
}

QCoro::Task<> _BuildMusicWarpCtrlBarContent::onMenuTap()
{
    MySelectOptions_c o;
    o.data = menuRows();
    auto sheet = MyPopup::showSelect(SnvLangs::labelText_more(), std::move(o));
    co_await std::move(sheet);
}
