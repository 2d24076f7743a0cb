#include "lan/lan_stream_automation.h"

#include "lan/lan_notify.h"
#include "lan/my_dlna_server.h"
#include "lan/snv_net_server_ext.h"

#include "core/detached_task.h"
#include "data/src_infos.h"
#include "library/playlist_store.h"
#include "shell/automation.h"
#include "shell/msg_store.h"

using namespace Qt::StringLiterals;

namespace {

MyDlnaHandle_c &lanAutoDlna()
{
    static MyDlnaHandle_c handle;
    return handle;
}

std::optional<MyDlnaDevice_c> lanAutoRenderer(const QString &name)
{
    const MyDlnaHandle_c &h = lanAutoDlna();
    if (!h.server)
        return std::nullopt;
    for (const MyDlnaDevice_c &d : std::as_const(h.server->deviceMap))
        if (d.friendlyName == name || d.udn == name)
            return d;
    return std::nullopt;
}

QCoro::Task<> lanAutoFind(QString text)
{
    SnvNetServerExt *s = SnvNetServerExt::instance();
    const MySrc_c src = MySrc_c::fromString(text, std::make_shared<SongAudioSrcInfo_c>());
    std::optional<QString> url;
    if (s && !src.src.isEmpty()) {
        auto search = s->tryParseSrcByClients(src);
        url = co_await std::move(search);
    }
    ShellAutomation_c::say(u"lanstream found "_s + url.value_or(u"none"_s));
}

QCoro::Task<> lanAutoPlayUrl(QString url)
{
    PlaylistStore *ps = PlaylistStore::to();
    if (!ps || url.isEmpty()) {
        ShellAutomation_c::say(u"lanstream playing fail"_s);
        co_return;
    }
    SongEntity_c song(u"lanstream"_s, QString(), {MySrc_c(url, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::UrlLink))}, 1);
    PlaylistEntity_c list = PlaylistPid_e::createPlaylist_Temp();
    list.setSongs(QList<SongEntity_c>{song});
    auto play = ps->play_ssong(list, song, false);
    const bool ok = co_await std::move(play);
    ShellAutomation_c::say(ok ? u"lanstream playing "_s + url : u"lanstream playing fail"_s);
}

QCoro::Task<> lanAutoDlnaOpen()
{
    SnvNetServerExt *s = SnvNetServerExt::instance();
    MyDlnaHandle_c &h = lanAutoDlna();
    if (s && !h.use) {
        auto take = s->dlnaServer();
        h = co_await std::move(take);
    }
    ShellAutomation_c::say(u"lanstream dlna open="_s + (h.server && h.server->controlPoint->isStarted() ? u"1"_s : u"0"_s));
}

QCoro::Task<> lanAutoCast(QString rest)
{
    const QString name = rest.section(u'|', 0, 0);
    const QString text = rest.section(u'|', 1);
    const auto renderer = lanAutoRenderer(name);
    MyDlnaHandle_c &h = lanAutoDlna();
    bool ok = false;
    if (renderer && h.server) {
        const MySrc_c src = MySrc_c::fromString(text, std::make_shared<SongAudioSrcInfo_c>());
        QPointer<MyDLNAServer_c> server = h.server;
        auto cast = server->shareSong(*renderer, u"lanstream"_s, src);
        ok = co_await std::move(cast);
    }
    ShellAutomation_c::say(ok ? u"lanstream cast ok"_s : u"lanstream cast fail"_s);
}

QCoro::Task<> lanAutoPosition(QString name)
{
    const auto renderer = lanAutoRenderer(name);
    MyDlnaHandle_c &h = lanAutoDlna();
    std::optional<MyDlnaPosition_c> pos;
    if (renderer && h.server) {
        std::shared_ptr<SnvDlnaControlPoint_c> cp = h.server->controlPoint;
        auto ask = cp->getPositionInfo(*renderer);
        pos = co_await std::move(ask);
    }
    if (!pos) {
        ShellAutomation_c::say(u"lanstream position none"_s);
        co_return;
    }
    ShellAutomation_c::say(u"lanstream position rel=%1 dur=%2 uri=%3"_s.arg(pos->relTimeMs).arg(pos->trackDurationMs).arg(pos->trackUri));
}

void lanAutoCommand(const QString &rest)
{
    const QString verb = rest.section(u' ', 0, 0);
    const QString arg = rest.section(u' ', 1).trimmed();
    if (verb == u"peers"_s) {
        const SnvNetServer_c *s = SnvNetServer_c::instance();
        QStringList peers;
        if (s)
            for (const MyAvailableLanClient_c &p : s->availClientMap)
                peers << p.ip + u':' + QString::number(p.httpPort);
        ShellAutomation_c::say(u"lanstream peers n="_s + QString::number(peers.size()) + u' ' + peers.join(u','));
    } else if (verb == u"find"_s) {
        snvDetach(lanAutoFind(arg), "LanStreamAutomation.find");
    } else if (verb == u"playurl"_s) {
        snvDetach(lanAutoPlayUrl(arg), "LanStreamAutomation.playurl");
    } else if (verb == u"dlna-open"_s) {
        snvDetach(lanAutoDlnaOpen(), "LanStreamAutomation.dlnaOpen");
    } else if (verb == u"renderers"_s) {
        const MyDlnaHandle_c &h = lanAutoDlna();
        QStringList names;
        if (h.server)
            for (const MyDlnaDevice_c &d : std::as_const(h.server->deviceMap))
                names << d.friendlyName;
        ShellAutomation_c::say(u"lanstream renderers n="_s + QString::number(names.size()) + u' ' + names.join(u'|'));
    } else if (verb == u"cast"_s) {
        snvDetach(lanAutoCast(arg), "LanStreamAutomation.cast");
    } else if (verb == u"position"_s) {
        snvDetach(lanAutoPosition(arg), "LanStreamAutomation.position");
    } else if (verb == u"dlna-close"_s) {
        MyDlnaHandle_c &h = lanAutoDlna();
        if (h.use)
            h.use->dispose();
        h = MyDlnaHandle_c();
        ShellAutomation_c::say(u"lanstream dlna closed"_s);
    } else if (verb == u"notify"_s) {
        const auto id = SnvLanNotify_c::lanServerMsgId;
        const auto item = id ? MsgStore::to().getItem(*id) : std::nullopt;
        ShellAutomation_c::say(u"lanstream notify "_s + (item ? item->text : u"none"_s));
    } else {
        ShellAutomation_c::say(u"lanstream unknown "_s + verb);
    }
}

} // namespace

void installLanStreamAutomation()
{
    if (!ShellAutomation_c::enabled())
        return;
    ShellAutomation_c::addCommand(u"lanstream"_s, &lanAutoCommand);
}
