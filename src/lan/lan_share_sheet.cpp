/*
 * Shares songs or a playlist with another device: a bottom sheet lists LAN peers or DLNA
 * renderers, and a tap sends the selection there. showSelectLanSharePlaylistAndSong creates the
 * sheet object, awaits its stored choices, shows the body and finally frees the object. The
 * setters emit changed(), at which the body rebuilds itself from the sheet's state. A peer tap
 * becomes a numbered control command, a renderer tap a cast of the first song. Coroutines can
 * outlast the sheet, so the members that touch it after an await do so through a QPointer.
 */
#include "lan/lan_share_sheet.h"

#include "lan/dlna_client_list.h"
#include "lan/lan_devices_list.h"
#include "lan/snv_net_server_ext.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/system/app_hooks.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/halves_box.h"
#include "kit/popup/my_popup.h"
#include "kit/switches.h"
#include "kit/text_style.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPointer<LanShareSheet> g_lanShareSheet;

JsonNode_c lanShareSongsJson(const QList<SongEntity_c> &songs) { return SongEntity_c::listToJson(songs); }

// The body of the sheet, rebuilt when the play type or the target kind changes.
class LanShareSheetBody_c : public QWidget
{
public:
    explicit LanShareSheetBody_c(LanShareSheet *sheet) : m_sheet(sheet)
    {
        setObjectName(u"lanShareSheet"_s);
        m_lay = new QVBoxLayout(this);
        m_lay->setContentsMargins(0, 0, 0, 0);
        QObject::connect(sheet, &LanShareSheet::changed, this, [this] { rebuild(); });
        rebuild();
    }

private:
    QWidget *targetKindBlock()
    {
        auto *box = new QWidget();
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(int(r(30)), int(r(20)), int(r(30)), int(r(20)));
        QPointer<LanShareSheet> sheet = m_sheet;
        // The switch index doubles as the target kind: 0 for LAN peers, 1 for DLNA renderers.
        auto *sw = new MySwitchText({u"Sonvia"_s, u"DLNA"_s}, m_sheet->targetKind == 1 ? 1 : 0, [sheet](int i) {
            if (sheet)
                sheet->setTargetKind(i);
        });
        sw->setObjectName(u"lanShareTargetKind"_s);
        v->addWidget(sw);
        return MySettingContentBlock::inContent(box);
    }
    QWidget *playTypeBlock()
    {
        auto *box = new QWidget();
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(int(r(30)), int(r(20)), int(r(30)), int(r(20)));
        v->setSpacing(int(r(12)));
        v->addWidget(new MyText(u"对方播放方式"_s, MyTextStyle::main()));
        auto *depict = new MyText(u"• "_s + LanShareSheet::playTypeDepict(m_sheet->playType), MyTextStyle::cross());
        depict->setObjectName(u"lanSharePlayTypeDepict"_s);
        v->addWidget(depict);
        const QList<int> types = m_sheet->offeredPlayTypes();
        QStringList names;
        for (int t : types)
            names << LanShareSheet::playTypeName(t);
        QPointer<LanShareSheet> sheet = m_sheet;
        // Index and play type differ when "replace" is not offered: with types {0, 2}, play type 2
        // sits at index 1, and a tap on index 1 maps back to 2. A play type that is not in the
        // list gives indexOf -1, which the max turns into the first entry.
        auto *sw = new MySwitchText(names, std::max<int>(0, int(types.indexOf(m_sheet->playType))), [sheet, types](int i) {
            if (sheet && i >= 0 && i < types.size())
                sheet->setPlayType(types[i]);
        });
        sw->setObjectName(u"lanSharePlayType"_s);
        v->addWidget(sw);
        return MySettingContentBlock::inContent(box);
    }
    QWidget *targetList()
    {
        if (m_sheet->targetKind == 0) {
            LanServerClientListParams_c p;
            QPointer<LanShareSheet> sheet = m_sheet;
            p.onItemTap = [sheet](const MyAvailableLanClient_c &peer) {
                if (sheet)
                    snvDetach(sheet->onPeerTap(peer), "LanShareSheet.peerTap");
            };
            p.itemTags = [](const MyAvailableLanClient_c &peer) -> QWidget * {
                // Same test as in lanSharePlaylistAndSong, so a peer tagged here is one that
                // function would refuse. The tag does not block the tap; the refusal comes as a
                // toast.
                if (!peer.isAvailable(MyAvailableLanClient_c::defaultNotifyTimeOutMs, 4))
                    return new MyTag(u"不支持"_s);
                return nullptr;
            };
            return new LanServerClientList(p);
        }
        if (m_sheet->targetKind == 1) {
            QPointer<LanShareSheet> sheet = m_sheet;
            // Control point start-up is asynchronous, so the list below may begin empty and fill
            // when renderersChanged arrives. Rebuilding the body does not start it again.
            m_sheet->takeDlnaOnce();
            // The list pulls its devices through a callback instead of holding a copy, so its
            // rebuild sees the current state, and an empty list once the sheet object is gone.
            auto *list = new DLNAClientList(
                [sheet] { return sheet ? sheet->renderers() : QList<MyDlnaDevice_c>(); },
                [sheet](const MyDlnaDevice_c &d) {
                    if (sheet)
                        snvDetach(sheet->onRendererTap(d), "LanShareSheet.rendererTap");
                });
            QObject::connect(m_sheet, &LanShareSheet::renderersChanged, list, &DLNAClientList::rebuild);
            return list;
        }
        return new QWidget();
    }
    void rebuild()
    {
        if (!m_sheet)
            return;
        // takeAt hands over the layout item, which has to be deleted here, but the widget is
        // deleted later: a rebuild can be triggered from a switch inside this very body (tap,
        // setter, changed(), rebuild), and deleting that switch at once would destroy it while its
        // callback is still running.
        while (QLayoutItem *item = m_lay->takeAt(0)) {
            if (QWidget *w = item->widget())
                w->deleteLater();
            delete item;
        }
        QList<QWidget *> blocks;
        if (m_sheet->showsTargetKind())
            blocks << targetKindBlock();
        // The play type concerns LAN peers; a renderer is just given one song, so the block is
        // left out for it.
        if (m_sheet->targetKind == 0)
            blocks << playTypeBlock();
        QWidget *list = targetList();
        auto *blocksBox = new QWidget();
        auto *bv = new QVBoxLayout(blocksBox);
        bv->setContentsMargins(0, 0, 0, 0);
        bv->setSpacing(int(r(20)));
        for (QWidget *b : blocks)
            bv->addWidget(b);
        // Side by side where two design columns fit, else the list under the blocks.
        auto *halves = new MyHalvesBox(blocksBox, list, 600);
        halves->setObjectName(u"lanShareHalves"_s);
        m_lay->addWidget(halves);
    }

    QPointer<LanShareSheet> m_sheet;
    QVBoxLayout *m_lay = nullptr;
};

} // namespace

LanShareSheet::LanShareSheet(std::optional<PlaylistEntity_c> playlist, std::optional<QList<SongEntity_c>> songs,
                             bool enableConnDLNA)
    : playlist(std::move(playlist)), songs(std::move(songs)), enableConnDLNA(enableConnDLNA)
{
    // The parameter of the same name hides the member and has been moved from by now, so this-> is
    // needed to look at the stored playlist. Sharing a playlist starts as "replace", loose songs
    // as "play".
    playType = this->playlist ? 1 : 0;
}

LanShareSheet::~LanShareSheet() { release(); }

LanShareSheet *LanShareSheet::current() { return g_lanShareSheet; }

QString LanShareSheet::playTypeName(int type)
{
    switch (type) {
    case 0:
        return u"播放"_s;
    case 1:
        return u"替换"_s;
    case 2:
        return u"下一首"_s;
    }
    return QString();
}

QString LanShareSheet::playTypeDepict(int type)
{
    switch (type) {
    case 0:
        return u"播放选择的歌曲"_s;
    case 1:
        return u"播放并替换对方的播放列表"_s;
    case 2:
        return u"添加到对方的下一首播放"_s;
    }
    return QString();
}

// A playlist with selected songs keeps its play type in a row of its own, so that choice does not
// overwrite the one made for the other cases.
int LanShareSheet::playTypeRow() const { return playlist && songs ? rowPlayTypeBoth : rowPlayType; }

int LanShareSheet::songCount() const
{
    // Selected songs take precedence over the playlist, even when their list is empty: an empty
    // selection counts 0, not the playlist's size.
    if (songs)
        return int(songs->size());
    return playlist ? int(playlist->song.size()) : 0;
}

QString LanShareSheet::title() const
{
    const int n = songCount();
    // Three songs give "共享播放『3首』"; without songs the bare title remains.
    return u"共享播放"_s + (n >= 1 ? u"『"_s + QString::number(n) + u"首』"_s : QString());
}

// onRendererTap casts one song, so the choice of target appears for a selection of exactly one.
bool LanShareSheet::showsTargetKind() const { return enableConnDLNA && songs && songs->size() == 1; }

QList<int> LanShareSheet::offeredPlayTypes() const
{
    // "Replace" needs something to fill the peer's list with: a playlist or at least two songs.
    // setPlayType refuses type 1 by the same rule, so change both together.
    if (playlist || (songs && songs->size() >= 2))
        return {0, 1, 2};
    return {0, 2};
}

void LanShareSheet::setPlayType(int type, bool save)
{
    if (type < 0 || type > 2)
        return;
    // Keeps a stored or passed "replace" from taking hold where offeredPlayTypes leaves it out;
    // the current type then stays and nothing is written or emitted.
    if (type == 1 && !playlist && (!songs || songs->size() <= 1))
        return;
    playType = type;
    if (save)
        snvDetach(AppHooks_c::current().writeSettingRow(playTypeRow(), type == 1 ? std::nullopt
                                                                                 : std::optional(QString::number(type))),
                  "LanShareSheet.playTypeRow");
    emit changed();
}

void LanShareSheet::setTargetKind(int kind, bool save)
{
    targetKind = kind;
    if (save)
        snvDetach(AppHooks_c::current().writeSettingRow(rowTargetKind, kind == 0 ? std::nullopt
                                                                                 : std::optional(QString::number(kind))),
                  "LanShareSheet.targetKindRow");
    emit changed();
}

QCoro::Task<> LanShareSheet::readRows()
{
    QPointer<LanShareSheet> self(this);
    AppHooks_c &h = AppHooks_c::current();
    // The row key depends on the sheet's members, so it is taken before the first await, while the
    // sheet still exists.
    const int row = playTypeRow();
    auto readType = h.readSettingRow(row);
    const std::optional<QString> type = co_await std::move(readType);
    auto readKind = h.readSettingRow(rowTargetKind);
    const std::optional<QString> kind = co_await std::move(readKind);
    // One check after both reads is enough, because nothing between them touches the sheet.
    if (!self)
        co_return;
    bool ok = false;
    const int t = type ? type->toInt(&ok) : 0;
    // A row without text or with text that is no number leaves the constructor's choice in place.
    if (type && ok)
        setPlayType(t);
    const int k = kind ? kind->toInt(&ok) : 0;
    // ok still holds the outcome of the play type when there is no kind text, so kind has to be
    // tested as well. The value just came from the row, hence no write back.
    if (kind && ok && enableConnDLNA)
        setTargetKind(k, false);
}

bool LanShareSheet::mayControl(const MyAvailableLanClient_c &peer, std::optional<qint64> signedInUid)
{
    if (peer.acceptRemoteCtrl == LanServerConfig_AcceptRemoteCtrl_e::Public)
        return true;
    // Self demands that both account ids are known and equal: a peer with uid 5 is open to a user
    // signed in as 5, but not to 6 or to someone signed out.
    return peer.acceptRemoteCtrl == LanServerConfig_AcceptRemoteCtrl_e::Self && signedInUid && peer.uid
        && *peer.uid == *signedInUid;
}

// Builds the command that replaces the peer's playlist, in one of three shapes: loose songs, a
// playlist sent by its pid, or a playlist sent with its contents. "songlist" carries the new list
// and "song" the selected songs, the latter being left out when there is no selection.
std::optional<MyHttpServerCmd_c> LanShareSheet::resetPlaylistCmd(const std::optional<PlaylistEntity_c> &playlist,
                                                                 const std::optional<QList<SongEntity_c>> &songs)
{
    JsonNode_c params = JsonNode_c::object();
    if (!playlist) {
        // Mirrors the rule for offering "replace": fewer than two loose songs give no command,
        // which the caller reports as nothing selected.
        if (!songs || songs->size() < 2)
            return std::nullopt;
        params.insert(u"playlist"_s, JsonNode_c());
        params.insert(u"songlist"_s, lanShareSongsJson(*songs));
        // Without a playlist the selection serves as both the new list and the chosen songs.
        params.insert(u"song"_s, lanShareSongsJson(*songs));
        return MyHttpServerCmd_c{23, params};
    }
    if (playlist->isNetMine()) {
        // This kind goes out as its pid without the playlist's own songs.
        params.insert(u"pid"_s, playlist->pid);
        if (songs)
            params.insert(u"song"_s, lanShareSongsJson(*songs));
        return MyHttpServerCmd_c{22, params};
    }
    params.insert(u"playlist"_s, playlist->toJson_noSong());
    params.insert(u"songlist"_s, lanShareSongsJson(playlist->song));
    if (songs)
        params.insert(u"song"_s, lanShareSongsJson(*songs));
    return MyHttpServerCmd_c{23, params};
}

// The arguments are taken by value because the coroutine suspends and must not depend on the
// caller's objects; the playlist copy may also be filled with loaded songs without affecting the
// caller.
QCoro::Task<bool> LanShareSheet::lanSharePlaylistAndSong(MyAvailableLanClient_c peer, std::optional<PlaylistEntity_c> playlist,
                                                         std::optional<QList<SongEntity_c>> songs, bool resetPlaylist)
{
    SnvNetServer_c *server = SnvNetServer_c::instance();
    if (!peer.isAvailable(MyAvailableLanClient_c::defaultNotifyTimeOutMs, 4)) {
        MyPopup::showEasyToast(u"该客户端的"_s + SnvLangs::appNameEmphasize() + u"版本较低，不受支持"_s);
        co_return false;
    }
    // A missing server ends here too, with the same toast, and the order of the test keeps it from
    // being dereferenced.
    if (!server || !mayControl(peer, server->env.signedInUid())) {
        MyPopup::showEasyToast(u"没有权限远程控制对方"_s);
        co_return false;
    }
    std::optional<MyHttpServerCmd_c> cmd;
    if (resetPlaylist) {
        cmd = resetPlaylistCmd(playlist, songs);
    } else {
        QList<SongEntity_c> list = songs.value_or(QList<SongEntity_c>());
        // An explicit selection wins; the playlist's songs step in when it is absent or empty.
        if (list.isEmpty() && playlist) {
            if (!playlist->songAvailable) {
                if (PlaylistStore *ps = PlaylistStore::to()) {
                    // Detached, so that loading the songs begins without waiting for the popup to
                    // finish.
                    snvDetach(MyPopup::showEasyLoading(u"正在加载..."_s), "LanShareSheet.loading");
                    auto load = ps->load_playList_song(*playlist);
                    const auto loaded = co_await std::move(load);
                    snvDetach(MyPopup::closeLoading(), "LanShareSheet.loaded");
                    // After a failed load the playlist keeps what it had; if that is empty, no
                    // command is built and the error below is shown.
                    if (loaded)
                        playlist->setSongs(*loaded);
                }
            }
            list = playlist->song;
        }
        if (!list.isEmpty()) {
            JsonNode_c params = JsonNode_c::object();
            params.insert(u"song"_s, lanShareSongsJson(list));
            cmd = MyHttpServerCmd_c{21, params};
        }
    }
    if (!cmd) {
        snvDetach(MyPopup::showEasyError(u"未选择歌单或歌曲"_s), "LanShareSheet.nothing");
        co_return false;
    }
    auto send = MyAvailableLanClientzq::sendHttpControlMsg(server, peer, *cmd);
    auto loading = MyPopup::showEasyLoadingFuture<std::optional<MyResponse_c>>(u"正在连接..."_s, std::move(send));
    const auto answer = co_await std::move(loading);
    // Two layers of optional: the outer comes from the loading popup, the inner from the sender.
    // Both must hold a value before the response itself can be asked for success.
    if (answer && *answer && (*answer)->isSuccess()) {
        snvDetach(MyPopup::showEasySuccess(u"共享成功"_s), "LanShareSheet.shared");
        co_return true;
    }
    snvDetach(MyPopup::showEasyError(u"共享失败"_s), "LanShareSheet.failed");
    co_return false;
}

QCoro::Task<bool> LanShareSheet::lanShareAddPlaylist(MyAvailableLanClient_c peer, QList<SongEntity_c> songs)
{
    SnvNetServer_c *server = SnvNetServer_c::instance();
    // Asks for 6 where the plain share and the tag in the peer list ask for 4, so a peer without
    // the tag can still be refused here.
    if (!peer.isAvailable(MyAvailableLanClient_c::defaultNotifyTimeOutMs, 6)) {
        MyPopup::showEasyToast(u"该客户端的"_s + SnvLangs::appNameEmphasize() + u"版本较低，不受支持"_s);
        co_return false;
    }
    if (!server) {
        snvDetach(MyPopup::showEasyError(u"添加失败"_s), "LanShareSheet.addFailed");
        co_return false;
    }
    JsonNode_c params = JsonNode_c::object();
    params.insert(u"songlist"_s, lanShareSongsJson(songs));
    auto send = MyAvailableLanClientzq::sendHttpControlMsg(server, peer, MyHttpServerCmd_c{25, params});
    auto loading = MyPopup::showEasyLoadingFuture<std::optional<MyResponse_c>>(u"正在连接..."_s, std::move(send));
    const auto answer = co_await std::move(loading);
    if (answer && *answer && (*answer)->isSuccess()) {
        snvDetach(MyPopup::showEasySuccess(u"添加成功"_s), "LanShareSheet.added");
        co_return true;
    }
    snvDetach(MyPopup::showEasyError(u"添加失败"_s), "LanShareSheet.addFailed");
    co_return false;
}

QCoro::Task<> LanShareSheet::onPeerTap(MyAvailableLanClient_c peer)
{
    QPointer<LanShareSheet> self(this);
    if (peer.appType != 0 && peer.appType != 1) {
        MyPopup::showEasyToast(u"不支持操作对方的程序类型"_s);
        co_return;
    }
    bool done = false;
    if (playType == 2) {
        // Takes the songs the playlist already holds; unlike lanSharePlaylistAndSong, this path
        // does not load them. A selection that is present but empty ends in the toast, without
        // falling back to the playlist.
        const QList<SongEntity_c> list = songs ? *songs : (playlist ? playlist->song : QList<SongEntity_c>());
        if (list.isEmpty()) {
            MyPopup::showEasyToast(u"请先选择歌曲"_s);
            co_return;
        }
        auto add = lanShareAddPlaylist(peer, list);
        done = co_await std::move(add);
    } else {
        // Play type 1 picks the replacing command; type 0 plays the songs and leaves the peer's
        // list out of the command.
        auto share = lanSharePlaylistAndSong(peer, playlist, songs, playType == 1);
        done = co_await std::move(share);
    }
    // closeTop() closes whatever popup is on top, so it is called only while this sheet is still
    // the current one; the user may have closed it or opened another during the await.
    if (done && self && g_lanShareSheet == self)
        MyPopup::closeTop();
}

void LanShareSheet::takeDlnaOnce()
{
    if (m_dlnaAsked)
        return;
    // Set before the task starts, so a rebuild during start-up cannot take a second handle, which
    // would replace the first without disposing it.
    m_dlnaAsked = true;
    snvDetach(takeDlna(), "LanShareSheet.dlna");
}

QCoro::Task<> LanShareSheet::takeDlna()
{
    QPointer<LanShareSheet> self(this);
    SnvNetServerExt *server = SnvNetServerExt::instance();
    if (!server)
        co_return;
    auto take = server->dlnaServer();
    MyDlnaHandle_c h = co_await std::move(take);
    // With the sheet gone, neither its destructor nor release() will see this handle, so it has to
    // be disposed on the spot.
    if (!self) {
        // The sheet closed while the control point started.
        if (h.use)
            h.use->dispose();
        co_return;
    }
    dlna = h;
    if (dlna.server)
        connect(dlna.server.data(), &MyDLNAServer_c::deviceMapChanged, this, &LanShareSheet::renderersChanged);
    // Emitted by hand because devices found before the connection was made would otherwise not
    // show until the next map change.
    emit renderersChanged();
}

QList<MyDlnaDevice_c> LanShareSheet::renderers() const
{
    return dlna.server ? dlna.server->deviceMap.values() : QList<MyDlnaDevice_c>();
}

void LanShareSheet::release()
{
    if (dlna.use)
        dlna.use->dispose();
    // Dropping the handle makes a second call do nothing, which matters because closing the sheet
    // releases it and the destructor does so again.
    dlna.use.reset();
    dlna.server = nullptr;
}

QCoro::Task<> LanShareSheet::onRendererTap(MyDlnaDevice_c renderer)
{
    QPointer<LanShareSheet> self(this);
    // Only the first audio entry of the first song is cast; without one, or before the control
    // point is ready, the tap does nothing.
    if (!songs || songs->isEmpty() || songs->first().audio.isEmpty() || !dlna.server)
        co_return;
    // Copied before the await, since the sheet and its songs may be gone by the time the cast
    // answers.
    const SongEntity_c song = songs->first();
    QPointer<MyDLNAServer_c> server = dlna.server;
    auto cast = server->shareSong(renderer, song.name, song.audio.first());
    auto loading = MyPopup::showEasyLoadingFuture<bool>(u"正在连接..."_s, std::move(cast));
    const auto ok = co_await std::move(loading);
    if (ok && *ok) {
        snvDetach(MyPopup::showEasySuccess(u"共享成功"_s), "LanShareSheet.cast");
        if (self && g_lanShareSheet == self)
            MyPopup::closeTop();
        co_return;
    }
    snvDetach(MyPopup::showEasyError(u"共享失败"_s), "LanShareSheet.castFailed");
}

QWidget *LanShareSheet::buildBody() { return new LanShareSheetBody_c(this); }

QCoro::Task<> LanShareSheet::showSelectLanSharePlaylistAndSong(std::optional<PlaylistEntity_c> playlist,
                                                              std::optional<QList<SongEntity_c>> songs, bool enableConnDLNA)
{
    auto *sheet = new LanShareSheet(std::move(playlist), std::move(songs), enableConnDLNA);
    QPointer<LanShareSheet> guard(sheet);
    // The stored choices are read before the sheet is shown, so the body is first built with them
    // rather than switching before the user's eyes.
    auto read = sheet->readRows();
    co_await std::move(read);
    if (!guard)
        co_return;
    g_lanShareSheet = sheet;
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
    const QString title = sheet->title();
    // The builder may run when the object is already gone; an empty widget then stands in for the
    // body.
    auto show = MyPopup::showBottomSheet([guard]() -> QWidget * { return guard ? guard->buildBody() : new QWidget(); },
                                         title, o);
    co_await std::move(show);
    // The sheet object has no parent, so this coroutine ends its life once the popup is done. The
    // global is cleared only if it still points here, as a sheet opened meanwhile may have taken
    // it over.
    if (guard) {
        guard->release();
        if (g_lanShareSheet == guard)
            g_lanShareSheet = nullptr;
        guard->deleteLater();
    }
}
