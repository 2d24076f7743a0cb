// The settings store's update and notice checks: the server queries, what is announced and what
// was announced already.
#include "shell/setting_store.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/json_node.h"
#include "core/logger.h"
#include "core/net/my_net_client.h"
#include "core/net/platformzq.h"
#include "core/net/snv_net_client.h"
#include "kit/buttons.h"
#include "kit/popup/my_popup.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// A client set on the store takes precedence over the shared one.
MyNetClient_c &updateNet(const SettingStore &s)
{
    return s.serverClient ? *s.serverClient : SnvNetClient_c::to();
}

// Maps the single code 4011 to the given text, so each query can word that failure in its own way.
std::shared_ptr<const MyErrTipStr_c> updateTip4011(const QString &text)
{
    return std::make_shared<const MyErrTipStr_c>(false, QMap<int, QString>{{4011, text}});
}

// Both branches carry the same three parameters and differ in order alone: the lowest-version
// query puts the type first, the latest-version and log queries the application.
MyQueryParams updateQuery(bool typeFirst)
{
    const QString app = u"Sonvia"_s;
    const QString type = Platformzq_c::currentPlatformName();
    if (typeFirst)
        return {{u"type"_s, type}, {u"application"_s, app}, {u"branch"_s, SettingStore::appBranchStr()}};
    return {{u"application"_s, app}, {u"type"_s, type}, {u"branch"_s, SettingStore::appBranchStr()}};
}

// A successful answer's data read by `read`; nothing (logged) when it has the wrong shape.
template<typename T, typename Read>
std::optional<T> updateReadData(const MyResponse_c &env, const QString &what, Read read)
{
    // Just JsonTypeError_c is turned into an empty result; other exceptions pass through to the
    // caller.
    try {
        return read(JsonNode_c::fromQJson(env.data));
    } catch (const JsonTypeError_c &e) {
        SettingStore::mylog().severe(LogzqItem(what + u" 解析错误"_s, QStringList{e.text()}));
        return std::nullopt;
    }
}

} // namespace

QCoro::Task<std::optional<ProcedureUpdateEntity_c>> SettingStore::getLastVersion(bool doErrTip)
{
    // The store can be destroyed while the request is under way. This guard turns null then, and
    // it must be tested after each co_await before a member is touched. The other checks here
    // follow the same pattern.
    QPointer<SettingStore> self(this);
    MyGetArgs_c args;
    args.errTipObj = updateTip4011(u"新版本信息获取失败"_s);
    args.queryParameters = updateQuery(false);
    auto get = updateNet(*this).myGet(u"/api/procedure/get/lastVersion"_s, doErrTip, std::move(args));
    const MyResponse_c env = MyResponse_c::fromResp(co_await std::move(get));
    if (!self || !env.isSuccess(true))
        co_return std::nullopt;
    auto release = updateReadData<ProcedureUpdateEntity_c>(env, u"getLastVersion"_s, &ProcedureUpdateEntity_c::fromJson);
    // A failed or malformed answer leaves the previously known release in place.
    if (release)
        lastVersion = release;
    co_return release;
}

QCoro::Task<std::optional<ProcedureUpdateEntity_c>> SettingStore::getLowestVersion(bool doErrTip)
{
    QPointer<SettingStore> self(this);
    MyGetArgs_c args;
    args.errTipObj = updateTip4011(u"最低版本支持获取失败"_s);
    args.queryParameters = updateQuery(true);
    auto get = updateNet(*this).myGet(u"/api/procedure/get/lowestVersion"_s, doErrTip, std::move(args));
    const MyResponse_c env = MyResponse_c::fromResp(co_await std::move(get));
    // Tested apart from the success check, because a failed answer must still set lowestVersion
    // below while a destroyed store must not be written to.
    if (!self)
        co_return std::nullopt;
    std::optional<ProcedureUpdateEntity_c> release;
    if (env.isSuccess(true))
        release = updateReadData<ProcedureUpdateEntity_c>(env, u"getLowestVersion"_s, &ProcedureUpdateEntity_c::fromJson);
    // A failure leaves a placeholder that is never necessary (necessary 200).
    lowestVersion = release ? *release : ProcedureUpdateEntity_c(200);
    co_return release;
}

QCoro::Task<std::optional<QList<ProcedureUpdateEntity_c>>> SettingStore::getVersionLog(int from)
{
    QPointer<SettingStore> self(this);
    MyGetArgs_c args;
    args.errTipObj = updateTip4011(u"更新日志获取失败"_s);
    // The start version goes in front of the common parameters.
    args.queryParameters = MyQueryParams{{u"from"_s, QString::number(from)}} + updateQuery(false);
    auto get = updateNet(*this).myGet(u"/api/procedure/get/versionLog"_s, true, std::move(args));
    const MyResponse_c env = MyResponse_c::fromResp(co_await std::move(get));
    if (!self || !env.isSuccess())
        co_return std::nullopt;
    // Throwing the type error puts a non-array answer on the same logged path as a malformed
    // entry. Such an entry discards the whole list, whereas an empty array is a valid, empty log.
    auto list = updateReadData<QList<ProcedureUpdateEntity_c>>(env, u"getVersionLog"_s, [](const JsonNode_c &data) {
        if (!data.isArray())
            throw JsonTypeError_c(u"type '"_s + JsonNode_c::kindName(data.kind())
                                  + u"' is not a subtype of type 'List<dynamic>'"_s);
        QList<ProcedureUpdateEntity_c> out;
        for (const JsonNode_c &item : data.toArray())
            out.append(ProcedureUpdateEntity_c::fromJson(item));
        return out;
    });
    // Just the log that starts at the running version is kept in the store; other ranges are
    // returned without touching it.
    if (list && from == snvAppVersion)
        versionLogs = list;
    co_return list;
}

QCoro::Task<std::optional<ProcedureNoticeEntity_c>> SettingStore::getLastNotice(bool doErrTip)
{
    QPointer<SettingStore> self(this);
    MyGetArgs_c args;
    args.errTipObj = updateTip4011(u"新公告获取失败"_s);
    auto get = updateNet(*this).myGet(u"/api/procedure/get/lastNotice"_s, doErrTip, std::move(args));
    const MyResponse_c env = MyResponse_c::fromResp(co_await std::move(get));
    if (!self || !env.isSuccess(true))
        co_return std::nullopt;
    auto notice = updateReadData<ProcedureNoticeEntity_c>(env, u"getLastNotice"_s, &ProcedureNoticeEntity_c::fromJson);
    if (notice)
        lastNotice = notice;
    co_return notice;
}

// The flag tells whether the server answered. {nullopt, false} means no usable answer, {nullopt,
// true} nothing to announce, and {release, true} a release to announce.
QCoro::Task<std::pair<std::optional<ProcedureUpdateEntity_c>, bool>> SettingStore::checkUpdate(bool doErrTip,
                                                                                                bool enableIgnore)
{
    using Answer = std::pair<std::optional<ProcedureUpdateEntity_c>, bool>;
    QPointer<SettingStore> self(this);
    auto get = getLastVersion(doErrTip);
    const std::optional<ProcedureUpdateEntity_c> last = co_await std::move(get);
    if (!last || !self)
        co_return Answer{std::nullopt, false};
    // With app version 10 and server version 12, an ignored version of 12 suppresses the release,
    // while 11 lets it through. Without enableIgnore just the app version counts.
    if (last->version <= snvAppVersion || (enableIgnore && ignoreVersion >= last->version))
        co_return Answer{std::nullopt, true};
    // Fetched for its side effect: it fills lowestVersion, which isNecessaryUpdate() then reads
    // without a further request.
    auto lowest = getLowestVersion(doErrTip);
    co_await std::move(lowest);
    co_return Answer{last, true};
}

QCoro::Task<bool> SettingStore::isNecessaryUpdate()
{
    QPointer<SettingStore> self(this);
    if (!lowestVersion) {
        auto get = getLowestVersion();
        co_await std::move(get);
        if (!self)
            co_return false;
    }
    // Three conditions must hold together: a known lowest version, its necessary mark, and a
    // number above the running one. The failure placeholder does not pass the second.
    co_return lowestVersion && lowestVersion->isNecessary() && lowestVersion->version > snvAppVersion;
}

void SettingStore::setIgnoreVersion(int version)
{
    // The mark can only rise. With 12 ignored, a call with 11 changes neither the field nor the
    // stored row.
    if (version <= ignoreVersion)
        return;
    ignoreVersion = version;
    ignoreVersionKey.write(version);
}

QCoro::Task<std::optional<ProcedureNoticeEntity_c>> SettingStore::checkNotice(bool doErrTip, bool enableIgnore)
{
    QPointer<SettingStore> self(this);
    auto get = getLastNotice(doErrTip);
    const std::optional<ProcedureNoticeEntity_c> notice = co_await std::move(get);
    // The order matters: ignoreNoticeId belongs to the store, so it is read after self has been
    // found alive. A failure and an ignored notice both give nullopt.
    if (!notice || !self || (enableIgnore && ignoreNoticeId >= notice->id))
        co_return std::nullopt;
    co_return notice;
}

void SettingStore::setIgnoreNotice(int id)
{
    if (id <= ignoreNoticeId)
        return;
    ignoreNoticeId = id;
    ignoreNoticeKey.write(id);
}

namespace {

// The snack bar's "查看" button.
MyBtn *updateWatchBtn(const QString &objectName, std::function<void()> onTap)
{
    MyBtnParams p;
    p.text = SnvLangs::btn_updateMsg_watch();
    p.shadow = false;
    p.onTap = std::move(onTap);
    auto *b = new MyBtn(p);
    b->setObjectName(objectName);
    return b;
}

} // namespace

// The update check runs to its end before the notice check starts, and the notice check follows
// whatever the first one found. Both pass false for doErrTip.
QCoro::Task<> SettingStore::checkUpdateAndNoticeAtStart()
{
    QPointer<SettingStore> self(this);
    auto check = checkUpdate(false);
    const auto [release, answered] = co_await std::move(check);
    if (!self)
        co_return;
    if (release && answered) {
        auto necessary = isNecessaryUpdate();
        const bool mustShow = co_await std::move(necessary);
        if (!self)
            co_return;
        // A necessary or important release opens the update view directly and is not marked as
        // ignored here. The view is detached, so the notice check does not wait for it.
        if (mustShow || release->isImportant()) {
            snvDetach(showUpdate(), "SettingStore.showUpdate");
        } else {
            MyPopup::showSnackBar(SnvLangs::tip_update_msgTitle(),
                                  SnvLangs::tip_update_msgContent() + u' ' + release->version_str + u' ',
                                  std::chrono::seconds(3), nullptr, updateWatchBtn(u"updateSnackWatch"_s, [self] {
                                      // The button can be pressed after the store is gone, hence
                                      // the guard is captured instead of a bare this.
                                      if (self)
                                          snvDetach(self->showUpdate(), "SettingStore.showUpdate");
                                  }));
            // The snack bar shows once per release.
            setIgnoreVersion(release->version);
        }
    }

    auto noticeCheck = checkNotice(false);
    const std::optional<ProcedureNoticeEntity_c> notice = co_await std::move(noticeCheck);
    if (!self || !notice)
        co_return;
    // getLastNotice() has already put the notice into lastNotice; this tells the watchers.
    update();
    MySnackBarHandle_c snack = MyPopup::showSnackBar(
        SnvLangs::tip_notice_msgTitle(), notice->title, std::chrono::seconds(3), nullptr,
        updateWatchBtn(u"noticeSnackWatch"_s, [self] {
            if (self)
                snvDetach(self->showNotice(), "SettingStore.showNotice");
        }));
    // Store guard and handle are passed as parameters, not captured: the lambda object is a
    // temporary that dies with this statement, while the coroutine goes on waiting for the bar to
    // close.
    snvDetach(
        [](QPointer<SettingStore> store, MySnackBarHandle_c handle) -> QCoro::Task<> {
            co_await handle.closed();
            // The notice counts as seen once the bar has closed, not when it appears. The id is
            // taken from lastNotice at that time.
            if (store && store->lastNotice)
                store->setIgnoreNotice(store->lastNotice->id);
        }(self, snack),
        "SettingStore.noticeSnackClosed");
}

QString SettingStore::buildVersionLogToMDText(const std::optional<QList<ProcedureUpdateEntity_c>> &list)
{
    QString text;
    if (!list)
        return text;
    // Walks backwards, so the last entry of the list comes first in the text. A missing list gives
    // an empty text.
    for (auto it = list->crbegin(); it != list->crend(); ++it) {
        text += u"## "_s + it->version_str + u'\n';
        if (const auto when = snvUpdateTimeSpan(it->created_time))
            text += *when + u'\n';
        if (it->isImportant())
            text += u"` "_s + SnvLangs::tag_update_important() + u" `"_s + u'\n';
        // The spaces in "- - -" matter in Markdown: directly below a text line, "---" would turn
        // that line into a heading, while this form stays a dividing line.
        text += it->log + u"\n- - -\n"_s;
    }
    return text;
}

QString SettingStore::buildNoticeMDText(const ProcedureNoticeEntity_c &notice)
{
    QString text = u"## "_s + notice.title + u'\n';
    if (const auto when = snvUpdateTimeSpan(notice.created_time))
        text += *when + u'\n';
    // The leading line break makes an empty line, so the content starts a paragraph of its own
    // below the title and time.
    text += u'\n' + notice.content + u'\n';
    return text;
}
