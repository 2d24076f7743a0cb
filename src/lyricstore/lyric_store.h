#pragma once
// The one owner of the current song's lyric: the lyric shown, the binding it came from and the
// kind of its source, the current and the shown line, the lyric settings, a memory cache of cloud
// lyrics and the controllers of the scrolling lyric list. Finding a song's lyric (lyric_lookup),
// following the play position with the overlay feed and the media notification (lyric_position),
// and the server's cloud and created lyrics (lyric_cloud, lyric_created) are operations of it.
//
//   LyricStore *s = LyricStore::to();
//   s->slyric.addListener(...);                       // the current lyric record or none
//   co_await s->setSlyric(binding, LyricSourceType_e::MyId);

#ifndef Q_MOC_RUN
#include "core/containers.h"
#include "core/loop_clock.h"
#include "core/media_src/my_src.h"
#include "core/my_store.h"
#include "core/setting_key.h"
#include "core/stream.h"
#include "data/lyric_entity.h"
#include "data/song_entity.h"
#include "library/local_file_finder.h"
#include "lyrics/lyric_line_search.h"
#include "lyrics/lyric_src_binding.h"
#include "lyrics/lyric_src_entity.h"
#include "lyricstore/lyric_source_type.h"
#include "overlay/barrage_msg.h"
#endif

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class Loggerzq;
class LyricCacheEntityDB;
class MyNetClient_c;
class PlaylistEntity_c;
class WordLyricController;
class LyricScrollController;

// What a lookup found (each value optional).
struct LyricLookupResult_c
{
    std::optional<qint64> lrcid;
    std::optional<LyricSrcEntity_c> lyric;
    std::optional<qint64> type;
    std::optional<LyricSourceType_e> kind;
    std::optional<LyricSrcInfo_c> srcInfo;
    std::optional<MySrc_c> binding;
    std::optional<QString> text;
};

// (lyric, text) of the smaller loaders.
struct LyricLoaded_c
{
    std::optional<LyricSrcEntity_c> lyric;
    std::optional<QString> text;
};

struct LyricLookupArgs_c
{
    bool doErrTip = true;
    bool doUploadLyric = false;
    bool enableCache = false;
    bool enableCloudLyric = true;
    bool enableExtendOutLyric = true;
};

class LyricStore : public MyStore
{
    Q_OBJECT
public:
    static constexpr qint64 lrcFinderRow = 1110002;
    static constexpr SnvSettingKey_c<double> offSetTimeKey{1110004, 0.0};
    static constexpr SnvSettingKey_c<bool> enableAutoGetLyricKey{1110010, true};
    static constexpr SnvSettingKey_c<int> lyricToNotifyTypeKey{1110012, 1};
    static constexpr qint64 createdIdsRow = 1110000;
    static constexpr qint64 createdListRow = 1110003;

    explicit LyricStore(QObject *parent = nullptr);
    ~LyricStore() override;

    static LyricStore *buildInstance();
    // The registered store, or null.
    static LyricStore *to();
    static Loggerzq &mylog();

    // ---- the current lyric ----
    Streamzq_c<std::shared_ptr<const LyricEntity_c>> slyric{nullptr};
    Streamzq_c<std::optional<MySrc_c>> slyricSrc{std::nullopt};
    std::optional<LyricSourceType_e> slyricType;
    int slrcIndex = -1;
    Streamzq_c<int> slrcShowIndex{-1, true};
    bool slyricHasTranslate = false;
    int barrageShowIndex = -1;
    int barrageSelectIndex = 0;
    // The parsed lyric of slyric (null without one), and its line-time index.
    std::shared_ptr<const LyricSrcEntity_c> currentLyric() const { return m_lyric; }
    // The opened song whose lookup made the held lyric current (its id, and a key of its sources
    // and lyric binding); any other change of the lyric forgets it. The same song opened again
    // keeps its lyric.
    QString lyricLookedUpFor() const { return m_lookedUpFor; }
    void setLyricLookedUpFor(qint64 sid, QString key)
    {
        m_lookedUpSid = sid;
        m_lookedUpFor = std::move(key);
    }
    // A song about to open: the lyric its own lookup found stays (its opened source keeps or
    // replaces it), any other lyric is cleared.
    void clearSlyricUnlessLookedUpFor(qint64 sid);

    // ---- settings ----
    double offSetTime = 0;
    bool enableAutoGetLyric = true;
    LyricToNotifyType_e lyricToNotifyType = LyricToNotifyType_e::None;
    SnvLocalFileFinder_c lrcFinder;

    LruCachezq_c<qint64, LyricSrcEntity_c> lrcSrcCache{100};
    // Audio source key -> binding, overriding a song's own binding during a lookup.
    static QMap<QString, MySrc_c> &songLrcMap();
    static bool isValidLyricName(const QString &name);
    // One line of the lyric list: 150 design units.
    static double lrcListItemHeight();
    // Update ids.
    static QString slyricSrcId() { return QStringLiteral("SLyricSrc"); }
    static QString slrcShowIndexId() { return QStringLiteral("SlrcShowIndex"); }

    WordLyricController *wordLyricController();
    LyricScrollController *lyricScrollController();
    // The song's own lyric offset (the binding's info), 0 without one.
    double songOffset() const;

    // ---- start-up ----
    QCoro::Task<> initDo() override;
    void onInit() override;
    void onClose() override;
    QCoro::Task<> signOut_todo() override;

    // ---- making a lyric current ----
    QCoro::Task<bool> setSlyric(std::optional<MySrc_c> binding, std::optional<LyricSourceType_e> kind,
                                bool doReLoad = false);
    void setSlyric_bySrc(LyricSrcEntity_c lyric, std::optional<qint64> lrcid, std::optional<LyricSourceType_e> kind,
                         std::optional<MySrc_c> lyricSrc = std::nullopt,
                         std::optional<LyricSrcInfo_c> src_info = std::nullopt, qint64 type = 200);
    void clearSlyric();
    static bool flushSlyricHasTranslate(const LyricSrcEntity_c &lyric);

    void setOffSetTime(std::optional<double> seconds);
    void setEnableAutoGetLyric(std::optional<bool> flag);

    QCoro::Task<std::optional<QString>> saveLyricToFile(QList<LyricSrcItemEntity_c> lines, QString name,
                                                        QString appendDirPath = QStringLiteral("lyric"));
    // The folder lyric files are saved under (tests and the download settings replace it).
    static std::function<QString()> &downloadBase();

    // ---- current line, overlay feed, media notification ----
    static int findItemByTime(const QList<LyricSrcItemEntity_c> &lines, double t, double offset,
                              std::optional<int> startIndex = std::nullopt);
    void setSlyricIndex_byTime(double seconds);
    // A lyric just made current: from its top to the line of the player's position (a paused song
    // sends no position until it plays again).
    void startAtPlayerPosition();
    QCoro::Task<void> setSlyricIndex_byIndex(std::optional<int> p);
    void setSlyricIndex(int i);
    void setSlyricShowIndex(int i);
    QCoro::Task<void> listScrollToIndex(int i, bool continuous = false, std::optional<int> beforeIndex = std::nullopt,
                                        int shiftIndex = 0);
    void scrollToCurrent();
    void sendLyricSrcToBarrage();
    // Command 104 of the current lyric (also the overlay's initial message).
    BarrageMsg_c barrageLyricSrc() const;
    void setSlyricShowBarrageIndex(int i);
    void setBarrageSelectID(int i);
    // A newly started overlay knows no line yet: forgets the lines sent before and sends the
    // selected and shown lines of the player's position (110, 102).
    void sendCurrentLinesToBarrage();
    qint64 createBarrageID(int i) const;
    void setLyricToNotifyType(LyricToNotifyType_e kind);

    // ---- lookup ----
    QCoro::Task<LyricLookupResult_c> load_lyricSrc_fromSong(SongEntity_c song, MySrc_c audioSrc, MySrc_c playedSrc,
                                                            LyricLookupArgs_c args = {});
    QCoro::Task<std::optional<LyricSrcEntity_c>> getLrcSrc(MySrc_c binding, bool doErrTip = true, bool doReLoad = false);
    QCoro::Task<LyricLoaded_c> load_lyric_src(LyricEntity_c lyric, bool doErrTip = true);
    QCoro::Task<LyricLoaded_c> load_lyric_builtIn(MySrc_c src);
    QCoro::Task<LyricLoaded_c> load_lyric_builtOut(MySrc_c src);
    // The ".lrc" name of a file name or path: its extension (from the last ".") replaced.
    static QString sideLyricPath(const QString &path);

    // ---- cloud search ----
    QCoro::Task<std::optional<QList<LyricEntity_c>>> load_recommend_lyric(QString text, MySrc_c audioSrc,
                                                                          std::optional<qint64> duration,
                                                                          std::optional<QString> md5,
                                                                          std::optional<QString> sha1,
                                                                          std::optional<qint64> size);
    QCoro::Task<std::optional<QList<LyricEntity_c>>> load_search(QString text);
    QCoro::Task<std::optional<QList<LyricEntity_c>>> load_lyric_bylrcids(QList<qint64> ids, bool doErrTip);

    // ---- a lyric chosen for a song (lyric_rebind) ----
    // Binds `binding` to the song: the shown lyric when it is the current song, the audio-key map,
    // and the store's own copy of `list` (saved locally or on the server). A binding other than
    // Disable for a lyric without server id becomes an empty Undefined binding.
    QCoro::Task<void> reSelectLyric(LyricEntity_c lyric, MySrc_c binding, SongEntity_c song, PlaylistEntity_c list);
    // The kind of lyric source a binding's type gives: MyId, Local, Disable, else none.
    static std::optional<LyricSourceType_e> kindOfBinding(MySrcType_e type);

    // ---- created lyrics ----
    std::optional<QList<LyricEntity_c>> lrcs_my;
    QCoro::Task<std::optional<QList<LyricEntity_c>>> getCreatedLyrics();
    QCoro::Task<bool> load_created();
    QCoro::Task<std::optional<QList<LyricEntity_c>>> load_created_listInfo();
    void set_lrcs_my(std::optional<QList<LyricEntity_c>> list);
    QCoro::Task<std::optional<qint64>> post_add_create_lyric(LyricEntity_c lyric, bool doErrTip = true);
    QCoro::Task<std::optional<qint64>> uploadLyric(SongEntity_c song, LyricSrcEntity_c lyric, std::optional<QString> text);
    QCoro::Task<bool> post_addUseLyric(MySrc_c audioSrc, MySrc_c lyricSrc, SongInfoEntity_c info,
                                       std::optional<QString> hash1, std::optional<QString> hash2);
    QCoro::Task<bool> post_set_create_src(LyricEntity_c lyric);
    QCoro::Task<bool> post_set_create_info(LyricEntity_c lyric);
    QCoro::Task<bool> post_remove_created_lyric(LyricEntity_c lyric);
    QCoro::Task<bool> post_order_create(QList<qint64> ids);

    // The server client (tests give their own; none: the application's).
    MyNetClient_c *serverClient = nullptr;
    MyNetClient_c &net() const;
    // Whether a user is signed in (the user store's flag).
    bool isSignedIn() const;

signals:
    // The last find being remembered in the lyric cache is written.
    void remembered();

private:
    // Makes the lyric cache row of a find off the loop and writes it; lookups of the cache wait
    // until every find being remembered is in it.
    QCoro::Task<> rememberFound(std::function<LyricCacheEntityDB()> makeRow);
    void applyLyric(std::shared_ptr<const LyricEntity_c> record);
    void republishMediaItem(std::optional<QString> title, std::optional<QString> artist);
    void bindNotifyListeners();

    std::shared_ptr<const LyricSrcEntity_c> m_lyric;
    QString m_lookedUpFor;
    qint64 m_lookedUpSid = -1;
    int m_remembering = 0;
    LyricTimeIndex_c m_timeIndex;
    std::unique_ptr<WordLyricController> m_word;
    std::unique_ptr<LyricScrollController> m_scroll;
    StreamzqSubscription_c m_positionSub;
    StreamzqSubscriptions_c m_notifySubs;
    std::unique_ptr<LoopTimer_c> m_scrollRetry;
};
