#include "lan/lan_remote_menu.h"

#include "lan/lan_remote_page.h"
#include "lan/lan_remote_views.h"
#include "lan/lan_share_sheet.h"

#include "core/detached_task.h"
#include "data/src_infos.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/icons.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/rebuilding_holder.h"
#include "kit/switches.h"
#include "kit/text_views.h"
#include "lists/playlist_pick_sheets.h"
#include "lists/song_name_analyse.h"
#include "lyricstore/lyric_bottomsheet.h"
#include "nowplaying/more_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A view rebuilt whenever the page's controller is updated with `id`.
QWidget *lanMenuRebuilt(LanServerCtrlpage *page, const QString &id, std::function<QWidget *()> build)
{
    const SnvRebuildingHolder_c rebuilt = snvRebuildingHolder(std::move(build));
    if (page)
        StreamzqSubscription_c::keepWhileAlive(rebuilt.holder, page->controller->addWatcher(rebuilt.refresh, {id}));
    return rebuilt.holder;
}

QWidget *lanMenuArrowWith(const QString &text)
{
    auto *box = new QWidget();
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(int(r(10)));
    if (!text.isEmpty())
        h->addWidget(new MyText(text, MyTextStyle::cross()));
    h->addWidget(new MySimpleBtn_pointRight());
    return box;
}

JsonNode_c lanMenuParams(const QString &key, const JsonNode_c &value)
{
    JsonNode_c o = JsonNode_c::object();
    o.insert(key, value);
    return o;
}

} // namespace

void LanRemoteMenu::sendAppVolume(LanServerCtrlpage *page, std::optional<double> value)
{
    page->sendCmd({41, lanMenuParams(u"percent"_s, value.value_or(1.0))});
}

void LanRemoteMenu::sendSystemVolume(LanServerCtrlpage *page, std::optional<double> value)
{
    // The reset of the step buttons has no volume to send: the peer would refuse it.
    if (!value || !std::isfinite(*value))
        return;
    page->sendCmd({42, lanMenuParams(u"percent"_s, *value)});
}

void LanRemoteMenu::sendSpeed(LanServerCtrlpage *page, std::optional<double> value)
{
    page->sendCmd({43, lanMenuParams(u"speed"_s, value.value_or(1.0))});
}

void LanRemoteMenu::sendNight(LanServerCtrlpage *page)
{
    page->sendCmd({31, lanMenuParams(u"useNight"_s, !page->controller->isNightTheme.value())});
}

QList<MySettingListItemData_c> LanRemoteMenu::buildRows(LanServerCtrlpage *page)
{
    QList<MySettingListItemData_c> rows;
    if (!page->client)
        return rows;
    const QStringList present = LanRemoteMenuRows_c::titlesFor(*page->client);
    QPointer<LanServerCtrlpage> self(page);
    std::optional<quint16> localPort;
    if (page->socket && page->socket->value && *page->socket->value && (*page->socket->value)->link().socket())
        localPort = (*page->socket->value)->link().socket()->localPort();
    const QString info = LanRemoteMenuRows_c::peerInfo(*page->client, localPort);
    for (const LanRemoteMenuRows_c::Row_c &def : LanRemoteMenuRows_c::all()) {
        if (!present.contains(def.title))
            continue;
        MySettingListItemData_c row;
        row.title = def.title;
        // Some icons are coloured pictures of the kit.
        if (def.svgName == u"searchPage" || def.svgName == u"theme" || def.svgName == u"exit")
            row.leaderSvgImg = def.svgName;
        else
            row.leaderSvgName = def.svgName;
        const QString t = def.title;
        if (t == u"选择歌词") {
            row.infoCross = u"• 可更换、禁用歌词、调整歌词时间\n• 这会同步更改播放列表和原歌单内该歌曲绑定的歌词"_s;
            row.longInfo = true;
            row.normalAction = [self]() -> QWidget * {
                if (!self)
                    return new QWidget();
                return lanMenuRebuilt(self, _LanServerController::idLyric, [self]() -> QWidget * {
                    const auto l = self ? self->controller->lyric.value() : nullptr;
                    return lanMenuArrowWith(l && l->lrcid > 0 ? QString::number(l->lrcid) : QString());
                });
            };
            row.onItemTap = [self](MySettingList *, const MySettingListItemData_c &, int) {
                MyPopup::closeTop();
                if (self)
                    snvDetach(chooseLyric(self), "LanRemoteMenu.lyric");
            };
        } else if (t == u"播放其他歌单") {
            row.normalAction = [] { return lanMenuArrowWith(QString()); };
            row.onItemTap = [self](MySettingList *, const MySettingListItemData_c &, int) {
                MyPopup::closeTop();
                if (self)
                    snvDetach(playOtherList(self), "LanRemoteMenu.list");
            };
        } else if (t == u"快进快退" || t == u"音量" || t == u"播放速度") {
            row.normalAction = [] { return lanMenuArrowWith(QString()); };
            row.onItemTap = [self, t](MySettingList *, const MySettingListItemData_c &, int) {
                MyPopup::closeTop();
                if (!self)
                    return;
                if (t == u"快进快退")
                    showSeekSheet(self);
                else if (t == u"音量")
                    showVolumeSheet(self);
                else
                    showSpeedSheet(self);
            };
        } else if (t == u"夜间模式") {
            row.normalAction = [self]() -> QWidget * {
                if (!self)
                    return new QWidget();
                return lanMenuRebuilt(self, _LanServerController::idNight, [self]() -> QWidget * {
                    auto *sw = new MySwitchBool(self && self->controller->isNightTheme.value(), [self](bool) {
                        if (self)
                            sendNight(self);
                    });
                    sw->setObjectName(u"lanRemoteNight"_s);
                    return sw;
                });
            };
            row.onItemTap = [self](MySettingList *, const MySettingListItemData_c &, int) {
                if (self)
                    sendNight(self);
            };
        } else if (t == u"切换前后台" || t == u"退出应用") {
            const int id = t == u"退出应用" ? 50 : 51;
            row.onItemTap = [self, id](MySettingList *, const MySettingListItemData_c &, int) {
                MyPopup::closeTop();
                if (self)
                    self->sendCmd({id, std::nullopt});
            };
        } else if (t == u"重新连接") {
            row.onItemTap = [self](MySettingList *, const MySettingListItemData_c &, int) {
                MyPopup::closeTop();
                if (self)
                    snvDetach(reconnect(self), "LanRemoteMenu.reconnect");
            };
        } else if (t == u"对方信息") {
            row.infoCross = info;
            row.longInfo = true;
        }
        rows << row;
    }
    return rows;
}

void LanRemoteMenu::show(LanServerCtrlpage *page)
{
    if (!page->menuBuilt) {
        page->menuList = buildRows(page);
        page->menuBuilt = true;
    }
    MySelectOptions_c o;
    o.data = page->menuList;
    snvDetach(MyPopup::showSelect(u"更多"_s, o), "LanRemoteMenu.show");
}

QCoro::Task<> LanRemoteMenu::chooseLyric(LanServerCtrlpage *page)
{
    QPointer<LanServerCtrlpage> self(page);
    const SongEntity_c song = page->controller->currentSong.value();
    const PlaylistEntity_c list = page->remotePlaylist;
    MySrc_c binding;
    if (page->controller->lyricSrc.value()) {
        binding = *page->controller->lyricSrc.value();
    } else {
        const auto held = page->controller->lyric.value();
        binding = MySrc_c(held ? QString::number(held->lrcid) : u"-1"_s,
                          std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::MyId));
    }
    const bool weak = !song.audio.isEmpty() && song.audio.first().type() == MySrcType_e::Bili;
    const QString search = LyricSearchStrAnalyse::lyricSearchStrAnalyse().createLyricSearchStr(song.name, song.artist, weak);
    auto onConfirm = [self, song, list](LyricEntity_c chosen, MySrc_c bind) -> QCoro::Task<void> {
        if (self) {
            JsonNode_c params = JsonNode_c::object();
            params.insert(u"lyric"_s, chosen.toJson_noSrc());
            params.insert(u"lyricSrc"_s, bind.toString());
            params.insert(u"ssong"_s, song.toJson());
            params.insert(u"slist"_s, list.toJson_noSong());
            auto send = self->sendCmdAwait({24, params});
            co_await std::move(send);
        }
        MyPopup::closeTop();
    };
    auto sheet = LyricBottomsheet::showSelectLyric(&page->controller->current, binding, onConfirm, song, search);
    co_await std::move(sheet);
}

QCoro::Task<> LanRemoteMenu::playOtherList(LanServerCtrlpage *page)
{
    QPointer<LanServerCtrlpage> self(page);
    auto pick = PlayListsDetail::showSelectPlaylist();
    const std::optional<PlaylistEntity_c> list = co_await std::move(pick);
    if (!list || !self || !self->client)
        co_return;
    auto share = LanShareSheet::lanSharePlaylistAndSong(*self->client, *list);
    co_await std::move(share);
}

QCoro::Task<> LanRemoteMenu::reconnect(LanServerCtrlpage *page)
{
    QPointer<LanServerCtrlpage> self(page);
    auto run = MyPopup::showEasyLoadingFuture<bool>(u"正在尝试重连"_s, page->connect());
    co_await std::move(run);
}

QWidget *LanRemoteMenu::buildSeekBody(LanServerCtrlpage *page)
{
    QPointer<LanServerCtrlpage> self(page);
    auto *shift = MoreBtnWarp::buildShiftPlayerCurrent(
        [self](qint64 ms) {
            if (!self)
                return;
            const qint64 d = self->controller->duration.value().value_or(0);
            if (d <= 0)
                return;
            self->seekFraction(double(self->controller->current.value() + ms) / double(d));
        },
        true);
    auto *card = MySettingContentBlock::inContent(shift);
    card->setObjectName(u"lanRemoteSeekSheet"_s);
    return card;
}

QWidget *LanRemoteMenu::buildVolumeBody(LanServerCtrlpage *page)
{
    QPointer<LanServerCtrlpage> self(page);
    auto appCard = [self]() -> QWidget * {
        auto *inner = lanMenuRebuilt(self, _LanServerController::idAppVolume, [self]() -> QWidget * {
            MoreBtnWarp::VolumeOptions_c o;
            o.enableGran = false;
            o.fillGradient = _AudioProgressBase::fillGradient();
            o.onChange = [self](std::optional<double> v) {
                if (self)
                    sendAppVolume(self, v);
            };
            o.onGetVolume = [self] { return self ? self->controller->appVolume.value() : 1.0; };
            return MoreBtnWarp::buildVolumeCtrl(o);
        });
        auto *card = new MySettingTitleContentBlock(u"应用内音量"_s, inner);
        card->setObjectName(u"lanRemoteAppVolume"_s);
        return card;
    };
    auto systemCard = [self]() -> QWidget * {
        auto *inner = lanMenuRebuilt(self, _LanServerController::idSystemVolume, [self]() -> QWidget * {
            MySetBtnsOptions o;
            o.interval = 0.1;
            o.littleInterval = 0.01;
            o.svgName = u"volume"_s;
            o.isInContentBlock = true;
            return MyCtrlBtns::buildSetBtns(
                [self](std::optional<double> v) {
                    if (self)
                        sendSystemVolume(self, v);
                },
                [](double v) -> QString { return QString::number(qRound(v * 100)) + u"%"_s; },
                self ? self->controller->systemVolume.value() : 1.0, o);
        });
        auto *card = new MySettingTitleContentBlock(u"系统音量"_s, inner);
        card->setObjectName(u"lanRemoteSystemVolume"_s);
        return card;
    };
    auto column = [appCard, systemCard]() -> QWidget * {
        return new MyScrollView(MyEdgeInsets::all(0), Qt::Vertical, {appCard(), systemCard()});
    };
    auto *layout = new MyAdaptiveLayout(column, appCard, systemCard, 0.5, 0.5);
    layout->setObjectName(u"lanRemoteVolumeSheet"_s);
    return layout;
}

QWidget *LanRemoteMenu::buildSpeedBody(LanServerCtrlpage *page)
{
    QPointer<LanServerCtrlpage> self(page);
    auto *inner = lanMenuRebuilt(page, _LanServerController::idSpeed, [self]() -> QWidget * {
        MySetBtnsOptions o;
        o.interval = 0.25;
        o.littleInterval = 0.01;
        o.svgName = std::nullopt;
        o.svgImg = u"rate"_s;
        o.isInContentBlock = true;
        return MyCtrlBtns::buildSetBtns(
            [self](std::optional<double> v) {
                if (self)
                    sendSpeed(self, v);
            },
            [](double v) { return QString::number(v, 'f', 2); }, self ? self->controller->speed.value() : 1.0, o);
    });
    auto *card = MySettingContentBlock::inContent(inner);
    card->setObjectName(u"lanRemoteSpeedSheet"_s);
    return card;
}

void LanRemoteMenu::showSeekSheet(LanServerCtrlpage *page)
{
    QPointer<LanServerCtrlpage> self(page);
    snvDetach(MyPopup::showBottomSheet([self]() -> QWidget * { return self ? buildSeekBody(self) : new QWidget(); },
                                       u"快进快退"_s),
              "LanRemoteMenu.seek");
}

void LanRemoteMenu::showVolumeSheet(LanServerCtrlpage *page)
{
    QPointer<LanServerCtrlpage> self(page);
    snvDetach(MyPopup::showBottomSheet([self]() -> QWidget * { return self ? buildVolumeBody(self) : new QWidget(); },
                                       u"音量控制"_s),
              "LanRemoteMenu.volume");
}

void LanRemoteMenu::showSpeedSheet(LanServerCtrlpage *page)
{
    QPointer<LanServerCtrlpage> self(page);
    snvDetach(MyPopup::showBottomSheet([self]() -> QWidget * { return self ? buildSpeedBody(self) : new QWidget(); },
                                       u"播放速度"_s),
              "LanRemoteMenu.speed");
}
