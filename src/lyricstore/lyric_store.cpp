/*
 * Keeps the current lyric together with its binding, source kind, time index and translation flag,
 * and stores the user's lyric settings. A lyric arrives either through setSlyric, which looks a
 * binding up, or through setSlyric_bySrc, which is handed the text; both end in applyLyric, then
 * pass the lyric on and start at the player's position. After onInit, player position changes
 * drive the current line index until onClose. initDo restores the saved settings before the store
 * reports itself ready. Saving a lyric as a file is separate from this state.
 */
#include "lyricstore/lyric_store.h"

#include "account/user_store.h"
#include "core/logger.h"
#include "core/net/snv_net_client.h"
#include "core/system/app_hooks.h"
#include "kit/design_units.h"
#include "lyrics/lrc_codec.h"
#include "lyrics/lyric_scroll_controller.h"
#include "lyrics/word_lyric_controller.h"
#include "playback/my_media_player.h"
#include "playback/src_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

LyricStore::LyricStore(QObject *parent) : MyStore(parent)
{
    lrcFinder.limitSize = 0;
    lrcFinder.fileFilter = &SnvLocalFileFinder_c::isFileLrc;
}

LyricStore::~LyricStore() = default;

LyricStore *LyricStore::buildInstance()
{
    return new LyricStore();
}

LyricStore *LyricStore::to()
{
    return MyStore::tryFind<LyricStore>();
}

Loggerzq &LyricStore::mylog()
{
    static Loggerzq log(u"LyricStore"_s);
    return log;
}

QMap<QString, MySrc_c> &LyricStore::songLrcMap()
{
    static QMap<QString, MySrc_c> map;
    return map;
}

bool LyricStore::isValidLyricName(const QString &name)
{
    // Only the length is tested: the class matches every character, line breaks included, and an
    // empty name fails.
    static const QRegularExpression re(u"^[\\w\\W]{1,255}$"_s);
    return re.match(name).hasMatch();
}

double LyricStore::lrcListItemHeight()
{
    return r(150);
}

MyNetClient_c &LyricStore::net() const
{
    // A client set in serverClient takes precedence over the shared one.
    return serverClient ? *serverClient : SnvNetClient_c::to();
}

bool LyricStore::isSignedIn() const
{
    UserStore *u = UserStore::to();
    return u && u->isLogin.value();
}

// The offset belongs to the binding, not to the lyric text. No binding, a binding with other info,
// or an unset offset all give 0.
double LyricStore::songOffset() const
{
    const std::optional<MySrc_c> &b = slyricSrc.value();
    if (!b)
        return 0;
    if (auto *info = b->infoAs<SongAppendLyricInfo_c>())
        return info->offset.value_or(0);
    return 0;
}

WordLyricController *LyricStore::wordLyricController()
{
    // Built on first use and owned by the store. The callback reads songOffset at each call, so a
    // later change of binding takes effect without rebuilding the controller.
    if (!m_word) {
        m_word = std::make_unique<WordLyricController>([this] { return songOffset(); });
        if (MyMediaPlayer_c *player = MyMediaPlayer_c::to())
            m_word->bind(&player->position);
    }
    return m_word.get();
}

LyricScrollController *LyricStore::lyricScrollController()
{
    if (!m_scroll) {
        // The scroll controller is given the word controller's plain pointer, which m_word owns.
        // The callback separates "no lyric" (no value) from a lyric without lines (0).
        m_scroll = std::make_unique<LyricScrollController>(wordLyricController(), [this]() -> std::optional<int> {
            if (!m_lyric)
                return std::nullopt;
            return int(m_lyric->lrc.size());
        });
    }
    return m_scroll.get();
}

// ---------------------------------------------------------------- start-up

void LyricStore::onInit()
{
    // The player counts in milliseconds and the line lookup in seconds. The subscription is kept
    // in m_positionSub because its callback uses this store; onClose ends it.
    if (MyMediaPlayer_c *player = MyMediaPlayer_c::to())
        m_positionSub = player->position.addListener(
            [this](const qint64 &ms, std::optional<bool>) { setSlyricIndex_byTime(double(ms) / 1000.0); });
}

void LyricStore::onClose()
{
    m_positionSub.reset();
}

QCoro::Task<> LyricStore::initDo()
{
    co_await MyStore::initDo();
    MyStoreRowBatch batch;
    // Restoring replaces the whole finder, so the file filter set in the constructor has to be
    // passed again. A missing or empty row keeps the constructor's finder.
    batch.append({lrcFinderRow, MyStoreRowEntry_c{[this](const MyStoreRow_c *row) -> QCoro::Task<> {
                      if (row && row->data && !row->data->isEmpty())
                          lrcFinder = SnvLocalFileFinder_c::fromJsonStr(*row->data, &SnvLocalFileFinder_c::isFileLrc);
                      co_return;
                  }}});
    batch.append({offSetTimeKey.key, MyStoreRowEntry_c{[this](const MyStoreRow_c *row) -> QCoro::Task<> {
                      // Clamped on reading as well as in setOffSetTime, so a stored value outside
                      // the range can't get in.
                      offSetTime = std::clamp(offSetTimeKey.parse(row), -700.0, 700.0);
                      co_return;
                  }, false}});
    batch.append({enableAutoGetLyricKey.key, MyStoreRowEntry_c{[this](const MyStoreRow_c *row) -> QCoro::Task<> {
                      enableAutoGetLyric = enableAutoGetLyricKey.parse(row);
                      co_return;
                  }, false}});
    batch.append({lyricToNotifyTypeKey.key, MyStoreRowEntry_c{[this](const MyStoreRow_c *row) -> QCoro::Task<> {
                      // A missing row, an unknown value or None leaves the current kind as it is.
                      if (const auto v = lyricToNotifyTypeKey.value(row))
                          if (const auto kind = LyricToNotifyType_c::toEnum(*v); kind && *kind != LyricToNotifyType_e::None)
                              setLyricToNotifyType(*kind);
                      co_return;
                  }, false}});
    co_await loadRowBatch(batch);
    // Set only after the batch has been awaited, so whoever waits for readiness sees the restored
    // values.
    setReady(true);
    update();
}

QCoro::Task<> LyricStore::signOut_todo()
{
    // Drops the user's own lyric list; the current lyric stays.
    set_lrcs_my(std::nullopt);
    co_return;
}

// ---------------------------------------------------------------- making a lyric current

void LyricStore::applyLyric(std::shared_ptr<const LyricEntity_c> record)
{
    // The lookup marks describe the previous lyric and would otherwise make
    // clearSlyricUnlessLookedUpFor keep the wrong one.
    m_lookedUpFor.clear();
    m_lookedUpSid = -1;
    // m_lyric and m_timeIndex must change together, and before the notification, so that listeners
    // of slyric find lines and index that match the new record. A record without src counts as no
    // lyric here but is still published.
    if (record && record->src) {
        m_lyric = std::make_shared<const LyricSrcEntity_c>(LyricSrcRef_c::lyricOf(*record->src));
        m_timeIndex = LyricTimeIndex_c(m_lyric->lrc);
    } else {
        m_lyric.reset();
        m_timeIndex = LyricTimeIndex_c();
    }
    slyric.notify(std::move(record));
    update({QStringList{slyricSrcId()}});
}

// Answers true only when a lyric was found. Without a binding everything is cleared; when the
// lookup finds nothing, the lyric is cleared but the binding is kept.
QCoro::Task<bool> LyricStore::setSlyric(std::optional<MySrc_c> binding, std::optional<LyricSourceType_e> kind,
                                        bool doReLoad)
{
    bool answer = false;
    if (!binding) {
        applyLyric(nullptr);
        slyricSrc.notify(std::nullopt);
        slyricType = kind;
        slyricHasTranslate = false;
    } else {
        // The store can be destroyed while the lookup is suspended; after that no member may be
        // touched.
        QPointer<LyricStore> self(this);
        std::optional<LyricSrcEntity_c> lyric = co_await getLrcSrc(*binding, true, doReLoad);
        if (!self)
            co_return false;
        if (!lyric) {
            applyLyric(nullptr);
            slyricSrc.notify(*binding);
            slyricType = kind;
            slyricHasTranslate = false;
        } else {
            bool ok = false;
            const qint64 id = binding->src.toLongLong(&ok);
            auto record = std::make_shared<LyricEntity_c>();
            // Only a numeric binding yields an id: "123" gives 123, while a file path gives -1.
            record->lrcid = ok ? id : -1;
            record->src = std::make_shared<LyricSrcRef_c>(*lyric);
            slyricHasTranslate = flushSlyricHasTranslate(*lyric);
            // The binding goes out before the lyric, so listeners of slyric that ask for
            // songOffset get the offset of the new binding.
            slyricSrc.notify(*binding);
            slyricType = kind;
            applyLyric(record);
            answer = true;
        }
    }
    sendLyricSrcToBarrage();
    startAtPlayerPosition();
    co_return answer;
}

void LyricStore::setSlyric_bySrc(LyricSrcEntity_c lyric, std::optional<qint64> lrcid,
                                 std::optional<LyricSourceType_e> kind, std::optional<MySrc_c> lyricSrc,
                                 std::optional<LyricSrcInfo_c> src_info, qint64 type)
{
    auto record = std::make_shared<LyricEntity_c>();
    record->lrcid = lrcid.value_or(-1);
    record->type = type;
    if (src_info)
        record->src_info = *src_info;
    // Must run before the next line moves the lyric away.
    slyricHasTranslate = flushSlyricHasTranslate(lyric);
    record->src = std::make_shared<LyricSrcRef_c>(std::move(lyric));
    // An explicit binding wins. Otherwise the type decides: -1 and 200 bind by lyric id, 101 by
    // the file position in src_info, and other types leave the current binding unchanged.
    if (lyricSrc) {
        slyricSrc.notify(*lyricSrc);
    } else if (type == -1 || type == 200) {
        slyricSrc.notify(MySrc_c(lrcid ? QString::number(*lrcid) : QString(),
                                 std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::MyId)));
    } else if (type == 101) {
        slyricSrc.notify(MySrc_c(src_info && src_info->src_position ? *src_info->src_position : QString(),
                                 std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::Local)));
    }
    slyricType = kind;
    applyLyric(record);
    sendLyricSrcToBarrage();
    startAtPlayerPosition();
}

void LyricStore::clearSlyricUnlessLookedUpFor(qint64 sid)
{
    // Keeps the lyric only if the lookup marks are set and name this same sid; otherwise it is
    // cleared.
    if (m_lyric && !m_lookedUpFor.isEmpty() && m_lookedUpSid == sid)
        return;
    clearSlyric();
}

void LyricStore::clearSlyric()
{
    // The binding is emptied before the lyric, and index -1 means no current line. slyricType
    // keeps its value.
    slyricSrc.notify(std::nullopt);
    slyricHasTranslate = false;
    applyLyric(nullptr);
    sendLyricSrcToBarrage();
    setSlyricIndex(-1);
}

// Changes no member; callers store the result. A translation is recognised by two neighbouring
// lines with equal times, or by a timed line followed by one with a negative time.
bool LyricStore::flushSlyricHasTranslate(const LyricSrcEntity_c &lyric)
{
    const qsizetype n = lyric.lrc.size();
    if (n <= 1)
        return false;
    // Up to 10 lines are checked in full, longer lyrics only in a window of at most 10 lines from
    // the middle: 40 lines check 20 to 29, 11 lines check 5 to 10.
    const qsizetype s = n < 11 ? 0 : n / 2;
    const qsizetype e = (n > 10 && n / 2 + 10 < n) ? n / 2 + 10 : n;
    for (qsizetype i = s; i + 1 < e; ++i) {
        const LyricSrcItemEntity_c &a = lyric.lrc[i];
        const LyricSrcItemEntity_c &b = lyric.lrc[i + 1];
        if ((a.time >= 0 && b.time < 0) || a.time == b.time)
            return true;
    }
    return false;
}

void LyricStore::setOffSetTime(std::optional<double> seconds)
{
    double v = seconds.value_or(0);
    // This has to come before the clamp, since NaN passes through std::clamp unchanged. No value
    // also means 0.
    if (!std::isfinite(v))
        v = 0;
    offSetTime = std::clamp(v, -700.0, 700.0);
    offSetTimeKey.write(offSetTime);
    update();
}

void LyricStore::setEnableAutoGetLyric(std::optional<bool> flag)
{
    // No value flips the current setting.
    enableAutoGetLyric = flag.value_or(!enableAutoGetLyric);
    enableAutoGetLyricKey.write(enableAutoGetLyric);
    update();
}

// Returns a reference, so the function can be replaced. An empty path makes saveLyricToFile fail.
std::function<QString()> &LyricStore::downloadBase()
{
    static std::function<QString()> f = []() -> QString {
        if (SrcStore *s = SrcStore::to())
            return s->getDownloadBasePath().value_or(QString());
        return QString();
    };
    return f;
}

QCoro::Task<std::optional<QString>> LyricStore::saveLyricToFile(QList<LyricSrcItemEntity_c> lines, QString name,
                                                                QString appendDirPath)
{
    const QString failTip = u"歌词下载失败，可能该歌词名称不合法或没有文件写入权限"_s;
    // The comparison is case-sensitive: "a.LRC" becomes "a.LRC.lrc". From here on the last four
    // characters are the extension, which the stem below relies on.
    if (!name.endsWith(u".lrc"_s))
        name += u".lrc"_s;
    // A file name only: no separators, no "..", not empty.
    const QString stem = name.left(name.size() - 4);
    const bool badName = stem.trimmed().isEmpty() || name.contains(u'/') || name.contains(u'\\') ||
                         name.contains(u".."_s) || appendDirPath.contains(u".."_s);
    const QString base = downloadBase() ? downloadBase()() : QString();
    if (badName || base.isEmpty()) {
        AppHooks_c::current().showEasyToast(failTip);
        co_return std::nullopt;
    }
    const QString dir = QDir(base).filePath(appendDirPath);
    const QString path = QDir(dir).filePath(name);
    // The result isn't checked here because a missing directory makes the open below fail, and
    // that is reported. An existing file of the same name is overwritten.
    QDir().mkpath(dir);
    QFile f(path);
    const QString text = Lyriczq_c::encodeLrcString(lines, Lyriczq_c::defEncodeInfo());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text.toUtf8()) < 0) {
        Loggerzq(u"SrcStore"_s).severe(LogzqItem(u"歌词下载失败"_s, QStringList{f.errorString(), path}));
        AppHooks_c::current().showEasyToast(failTip);
        co_return std::nullopt;
    }
    f.close();
    co_return path;
}
