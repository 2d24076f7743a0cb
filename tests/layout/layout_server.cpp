/*
 * Fills a local HTTP stub with fixed data and keeps a list of the requests nothing could answer.
 * The constructor registers the account and the route groups, then the catalogue route, and last a
 * fallback that takes what is left. Handlers run on the stub's thread while the check calls in
 * from its own, so the catalogue and the unanswered list are touched only under one mutex. The
 * catalogue starts empty, and its requests count as unanswered until answerPluginCatalogue() has
 * been called.
 */
#include "layout_server.h"

#include "plugins/plugin_item.h"
#include "plugins/plugins_store.h"
#include "support/maker_server_stub.h"
#include "support/maker_stub_cloud.h"
#include "support/maker_stub_orvex.h"
#include "support/maker_stub_updates.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <utility>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

const QString LayoutServer_c::accountName = u"ada"_s;
const QString LayoutServer_c::accountPassword = u"lovelace_1815"_s;

namespace {

// Releases from build 5005 on as the maker's server lists them, oldest first: long change logs in
// Markdown (Chinese and English, lists, a code span), one important release.
QByteArray layoutVersionLog()
{
    // Holds just the fields that differ between releases; the loop below fills in the rest. The
    // texts are UTF-16 literals, so the Chinese lines reach QString::fromUtf16 without an encoding
    // step.
    struct Release
    {
        int version;
        const char16_t *versionStr;
        int important;
        qint64 created;
        const char16_t *log;
    };
    const Release releases[] = {
        {5005, u"5.0.5", -1, 1690000000,
         u"- 新增：本地歌曲支持按文件夹浏览，文件夹名字很长的时候也能完整显示\n"
         u"- Fixed: a crash when a playlist with a very long name was renamed while it was playing"},
        {6001, u"6.0.1", 100, 1705000000,
         u"### 重要更新 Important\n"
         u"1. 全新的播放页面，歌词、封面和频谱可以自由切换，窗口很窄的时候自动换成单栏布局\n"
         u"2. WebDAV 与网盘的歌曲可以一起加入同一个歌单，并且跨设备同步绑定的账号和歌曲\n"
         u"3. A new equaliser with ten bands and presets named `Classical Concert Hall (Large)`"},
        {7010, u"7.0.10", -1, 1720000000,
         u"- 优化：一万首歌曲的列表滚动更流畅，搜索结果立即显示\n"
         u"- Improved: the lyric editor keeps the caret where it was after a time is changed\n"
         u"- 修复：桌面歌词在多个屏幕之间移动时位置不对的问题"},
        {8005, u"8.0.5", -1, 1735000000,
         u"- 新增：局域网共享与控制，可以在另一台设备上播放这台设备的歌单\n"
         u"- New: the song information sheet shows the bit rate, sample rate and the file's whole path"},
    };
    QJsonArray list;
    // One number serves as both id and version, and one time as both created and last changed: the
    // first entry gives id 5005, version 5005 and version_str "5.0.5".
    for (const Release &r : releases)
        list.append(QJsonObject{{u"id"_s, r.version}, {u"uid"_s, 1000000}, {u"name"_s, u"Sonvia"_s}, {u"version"_s, r.version},
                                {u"version_str"_s, QString::fromUtf16(r.versionStr)}, {u"application"_s, u"Sonvia"_s},
                                {u"type"_s, u"windows"_s}, {u"branch"_s, u"Main"_s}, {u"access"_s, 200}, {u"state"_s, 200},
                                {u"important"_s, r.important}, {u"necessary"_s, -1}, {u"link"_s, QString()},
                                {u"depict"_s, QString()}, {u"log"_s, QString::fromUtf16(r.log)},
                                {u"created_time"_s, r.created}, {u"lasted_time"_s, r.created}, {u"downlist"_s, QString()}});
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

// The plugin catalogue: every plugin the program supports, as the server describes it (named in
// the program's language).
QByteArray layoutPluginCatalogue()
{
    QJsonArray items;
    // A tag without a catalogue item is left out. Each item goes through its own JSON text and is
    // parsed back, so it sits in the array as an object and not as a quoted string.
    for (int tag : PluginsStore::supportPluginTags())
        if (const auto item = PluginCatalogue_c::baseInit(tag))
            items.append(QJsonDocument::fromJson(item->toJson().toJsonText().toUtf8()).object());
    return QJsonDocument(QJsonObject{{u"code"_s, 2000}, {u"data"_s, items}, {u"tip"_s, QString()}}).toJson(QJsonDocument::Compact);
}

} // namespace

qint64 LayoutServer_c::favouritesPid() { return MakerServerStub::favoryPidOf(accountUid); }

// The route groups keep working on the state objects handed to them here, so those must exist
// before the stub and outlive it; the member order in the header sees to both.
LayoutServer_c::LayoutServer_c()
    : m_updates(std::make_unique<MakerUpdatesState>()), m_cloud(std::make_unique<MakerCloudState>()),
      m_orvex(std::make_unique<MakerOrvexState>()), m_maker(std::make_unique<MakerServerStub>())
{
    StubHttpServer &http = m_maker->http();
    m_maker->addAccount({.uid = accountUid, .name = accountName, .email = u"ada@example.org"_s, .password = accountPassword});
    installUpdateRoutes(http, *m_updates);
    m_updates->set(&MakerUpdatesState::versionLog, {2000, layoutVersionLog()});
    // The account's music cloud: an empty root folder and most of its space free.
    m_cloud->root = QJsonObject{{u"id"_s, 3}, {u"uid"_s, accountUid}, {u"name"_s, u"root"_s}, {u"size"_s, 0}, {u"files"_s, u""_s}};
    m_cloud->useSize = 123456789;
    installCloudRoutes(http, *m_cloud);
    installOrvexRoutes(http, *m_orvex);
    // A wrong method or a missing parameter gets a real refusal (405, or code 4010) and is not
    // recorded as unanswered. Only a well-formed request that comes before the catalogue is set
    // ends up in that list.
    http.on(u"/api/plugins/get/pluginList"_s, [this](const StubRequest &r) {
        if (r.method != "GET")
            return StubResponse::text("method not allowed", 405);
        if (r.query(u"appVersion"_s).isEmpty() || r.query(u"tag"_s).isEmpty())
            return StubResponse::json(makerEnvelope({4010, "null"}));
        QMutexLocker lock(&m_mutex);
        if (m_catalogue.isEmpty())
            return unanswered(r);
        return StubResponse::json(m_catalogue);
    });
    http.otherwise([this](const StubRequest &r) {
        QMutexLocker lock(&m_mutex);
        return unanswered(r);
    });
}

// Defaulted here because the header only forward-declares the state types, and unique_ptr needs
// the complete types to delete them.
LayoutServer_c::~LayoutServer_c() = default;

// The caller must already hold m_mutex. Locking again in here would deadlock, as QMutex is not
// recursive.
StubResponse LayoutServer_c::unanswered(const StubRequest &r)
{
    m_unanswered << QString::fromLatin1(r.method + ' ' + r.target);
    return StubResponse::text("", 404);
}

void LayoutServer_c::answerPluginCatalogue()
{
    // Built before the lock is taken, so the stub's thread waits only for the assignment. A later
    // call replaces the whole catalogue.
    const QByteArray catalogue = layoutPluginCatalogue();
    QMutexLocker lock(&m_mutex);
    m_catalogue = catalogue;
}

QString LayoutServer_c::serverRow() const
{
    const QString prefix = m_maker->prefix();
    const QJsonObject server{{u"prefix"_s, prefix}, {u"referer"_s, QString(prefix + u'/')}, {u"origin"_s, prefix},
                             {u"host"_s, u"127.0.0.1"_s}};
    return QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact));
}

QStringList LayoutServer_c::takeUnanswered()
{
    QMutexLocker lock(&m_mutex);
    // Reads and empties the list in one locked step, so a request arriving meanwhile lands in this
    // result or in the next one, never in both and never in neither.
    return std::exchange(m_unanswered, {});
}
