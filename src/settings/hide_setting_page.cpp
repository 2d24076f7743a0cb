/*
 * Builds a page of rows that open other routes or bottom sheets. The log upload sheet and its
 * coroutine share one state object: the coroutine writes progress into it, and the sheet body
 * refreshes itself through the state's onChange. Shared ownership lets either side end first. The
 * info log is sent before the error log, and each is emptied only after its upload succeeded. The
 * playback sheet shows a snapshot taken when it is opened.
 */
#include "settings/hide_setting_page.h"

#include "account/user_store.h"
#include "core/detached_task.h"
#include "core/logger.h"
#include "core/my_store.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/theme.h"
#include "kit/popup/my_popup.h"
#include "kit/progress/progress_bar.h"
#include "kit/setting_rows.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "playback/audio_store.h"
#include "playback/my_media_player.h"
#include "playback/play_enums.h"
#include "playback/src_store.h"
#include "settings/settings_icons.h"
#include "shell/page_views.h"
#include "shell/snv_route.h"

#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

#include <qcoro/qcorotimer.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

MySettingListItemData_c hideRow(const QString &title, std::optional<QString> svg, std::optional<QString> info,
                                std::function<void()> tap)
{
    MySettingListItemData_c d;
    d.title = title;
    d.leaderSvgName = std::move(svg);
    d.infoCross = std::move(info);
    d.longInfo = MySettingListItemData_c::isLongInfo(d.infoCross);
    d.normalAction = [] { return new MySimpleBtn_pointRight; };
    d.onItemTap = [tap = std::move(tap)](MySettingList *, const MySettingListItemData_c &, int) { tap(); };
    return d;
}

QCoro::Task<bool> hideUploadBySrcStore(QString path, int fileType, std::function<void(qint64, qint64)> progress)
{
    SrcStore *store = SrcStore::to();
    // Without a store the result is the same as for a failed upload, so the caller leaves the log
    // file in place.
    if (!store)
        co_return false;
    SnvCosUploadArgs_c args;
    args.fileType = fileType;
    args.onSendProgress = std::move(progress);
    std::optional<QString> file = path;
    auto uploading = store->cos_upload(std::move(file), std::move(args));
    const SnvCosUploadResult_c result = co_await std::move(uploading);
    co_return result.second.has_value();
}

// One log file: cut, upload from `start`, empty it once stored.
QCoro::Task<> hideUploadOne(std::shared_ptr<HideSettingLogUpload_c> state, QString path, int fileType, double start)
{
    // A missing log is no failure: the run goes on with the next file.
    if (!QFile::exists(path))
        co_return;
    // The exception leaves through the co_await in run(), which logs it and ends the whole run.
    if (!HideSettingLogUpload_c::cutToTail(path))
        throw std::runtime_error("cannot cut " + path.toStdString());
    state->set(start);
    const auto upload = HideSettingLogUpload_c::upload ? HideSettingLogUpload_c::upload
                                                       : std::function(&hideUploadBySrcStore);
    auto progress = [state, start](qint64 sent, qint64 total) {
        // An upload covers 0.4 of the bar. With start 0.1 and 50 of 100 bytes sent it stands at
        // 0.1 + 0.4 x 0.5 = 0.3. A total of 0 is skipped, as it cannot be divided by.
        if (total > 0)
            state->set(start + 0.4 * double(sent) / double(total));
    };
    auto sending = upload(path, fileType, progress);
    const bool stored = co_await std::move(sending);
    // An upload that returns false keeps the file's content for a later try and does not throw, so
    // the other log still gets its turn.
    if (stored) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.close();
    }
}

// The body of the log upload sheet.
class HideLogUploadBody : public QWidget
{
public:
    explicit HideLogUploadBody(std::shared_ptr<HideSettingLogUpload_c> state) : m_state(std::move(state))
    {
        setObjectName(u"logUploadBody"_s);
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(int(r(50)), 0, int(r(50)), 0);
        col->setSpacing(0);
        m_status = new MyTextMain(QString());
        m_status->setObjectName(u"logUploadStatus"_s);
        m_status->align = Qt::AlignCenter;
        col->addWidget(m_status);
        auto *band = new QWidget;
        band->setFixedHeight(int(r(150)));
        auto *bl = new QVBoxLayout(band);
        bl->setContentsMargins(0, 0, 0, 0);
        MyProgressBar::Params bp;
        const QColor accent = MyKit_c::theme().accentColor;
        bp.gradient = MyLinearGradient_c{{0, 0.5}, {1, 0.5}, {accent, accent}};
        bp.enableAnimation = false;
        m_bar = new MyProgressBar(bp);
        m_bar->setObjectName(u"logUploadProgress"_s);
        MyProgressBase::Params base;
        base.direction = MyDirection_e::LeftToRight;
        auto *track = new MyProgressBase(base, {m_bar});
        track->setFixedHeight(int(r(40)));
        bl->addWidget(track, 0, Qt::AlignVCenter);
        col->addWidget(band);
        col->addStretch(1);
        m_loading = std::make_shared<MyRxObj_c<bool>>(true);
        auto *done = MyFullBtn::loading(
            []() -> QCoro::Task<> {
                MyPopup::closeTop();
                co_return;
            },
            u" 已完成 "_s, false, false, m_loading);
        done->setObjectName(u"logUploadDone"_s);
        col->addWidget(done);
        // The callback sits in the shared state, which the upload keeps alive after the sheet is
        // gone, so it holds a QPointer and does nothing once the body is destroyed.
        QPointer<HideLogUploadBody> self(this);
        m_state->onChange = [self] {
            if (self)
                self->refresh();
        };
        refresh();
    }
    // Detaches the callback from a state that may live on. A state therefore serves one body at a
    // time, since a second one would lose its callback here.
    ~HideLogUploadBody() override { m_state->onChange = nullptr; }

    void refresh()
    {
        m_status->setText(m_state->uploading ? u"正在上传日志..."_s : QString());
        m_bar->setLength(m_state->progress);
        if (m_loading->value().value_or(false) != m_state->uploading)
            m_loading->setValue(m_state->uploading);
    }

private:
    std::shared_ptr<HideSettingLogUpload_c> m_state;
    MyText *m_status;
    MyProgressBar *m_bar;
    std::shared_ptr<MyRxObj_c<bool>> m_loading;
};

QCoro::Task<> hideStartUpload(std::shared_ptr<HideSettingLogUpload_c> state)
{
    // The task is started before the sheet is requested, so this pause holds back the first
    // progress and gives the sheet body time to install its callback.
    co_await QCoro::sleepFor(500ms);
    auto run = HideSettingLogUpload_c::run(state, SnvLogger::infoLogFile(), SnvLogger::errLogFile());
    co_await std::move(run);
}

// The one-line note above the list: wraps where the window is too narrow for it.
class HideSettingNote : public MyTextMain
{
public:
    explicit HideSettingNote(QString text) : MyTextMain(std::move(text))
    {
        align = Qt::AlignCenter;
        maxLines = 0;
        elide = false;
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        MyTextMain::resizeEvent(e);
        // The wrapped height depends on the width, so the minimum height follows each resize.
        // Setting it only when it differs keeps the layout pass it causes from repeating without
        // end.
        const int h = heightForWidth(width());
        if (h > 0 && h != minimumHeight())
            setMinimumHeight(h);
    }
};

QString hideSrcText(const std::optional<MySrc_c> &src) { return src ? src->toString() : u"null"_s; }

} // namespace

bool HideSettingLogUpload_c::cutToTail(const QString &path)
{
    QFile f(path);
    // QFile reports size 0 for a missing file, so that case returns here as well, like a log below
    // the limit.
    if (f.size() < cutAtBytes)
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // cutKeepBytes must not exceed cutAtBytes, or this position could be negative. The cut is made
    // by bytes, so the tail may begin in the middle of a line or of a UTF-8 character.
    f.seek(f.size() - cutKeepBytes);
    const QByteArray tail = f.readAll();
    f.close();
    // A short read stops here, while the file still has its full content; the next open empties
    // it.
    if (tail.size() != cutKeepBytes)
        return false;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool ok = f.write(tail) == tail.size();
    f.close();
    return ok;
}

// Walks the bar from 0 through 0.1 to 0.5 for the info log and 0.6 to 1 for the error log. A
// missing file or an upload returning false still moves on, so reaching 1 means both were tried,
// not that both were stored.
QCoro::Task<> HideSettingLogUpload_c::run(std::shared_ptr<HideSettingLogUpload_c> state, QString infoLog, QString errorLog)
{
    try {
        state->uploading = true;
        state->set(0);
        auto info = hideUploadOne(state, infoLog, 12, 0.1);
        co_await std::move(info);
        state->set(0.5);
        auto error = hideUploadOne(state, errorLog, 11, 0.6);
        co_await std::move(error);
        // Cleared before set(), so a refresh started from there already sees the end of the upload
        // and takes the button out of its loading state.
        state->uploading = false;
        state->set(1);
    } catch (const std::exception &e) {
        state->uploading = false;
        // The progress stays where it stopped instead of jumping to the end, which sets a failed
        // run apart from a finished one.
        state->set(state->progress);
        Loggerzq::to().severe(LogzqItem(u"日志上传失败"_s, QStringList{QString::fromUtf8(e.what())}));
    }
}

QCoro::Task<> HideSettingPage::showLogUpload()
{
    auto state = std::make_shared<HideSettingLogUpload_c>();
    MyBottomSheetOptions_c o;
    o.enableDismissible = false;
    o.enableCloseByNotBtn = false;
    snvDetach(hideStartUpload(state), "HideSettingPage.logUpload");
    auto sheet = MyPopup::showBottomSheet([state]() -> QWidget * { return new HideLogUploadBody(state); }, u"上传日志"_s, o);
    co_await std::move(sheet);
}

QList<std::pair<QString, std::optional<QString>>> HideSettingPage::playInfoLines()
{
    QList<std::pair<QString, std::optional<QString>>> lines;
    // The stores and the player may be absent; their entries then read "null" instead of being
    // left out, so the list keeps its seven entries.
    PlaylistStore *playlist = MyStore::tryFind<PlaylistStore>();
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    AudioStore *audio = MyStore::tryFind<AudioStore>();
    const std::optional<SongEntity_c> song = playlist ? std::optional<SongEntity_c>(playlist->currentSong.value()) : std::nullopt;
    lines.append({u"Song"_s, song ? song->toJson().toJsonText() : u"null"_s});
    lines.append({u"UseAudioSrc"_s, hideSrcText(player ? player->playAudioSrc : std::nullopt)});
    // The state is part of the label; nullopt makes the sheet show no value line below it.
    lines.append({u"State - "_s + (player ? toLogText(player->state.value()) : u"null"_s), std::nullopt});
    lines.append({u"UseIconSrc"_s, hideSrcText(audio && audio->iconSrc ? std::optional<MySrc_c>(*audio->iconSrc) : std::nullopt)});
    lines.append({u"UseIconSrc96"_s, hideSrcText(audio && audio->img96 ? std::optional<MySrc_c>(*audio->img96) : std::nullopt)});
    lines.append({u"Icon"_s, song ? song->icon.toString() : u"null"_s});
    lines.append({u"Icon-96"_s, hideSrcText(song && song->icon_96 ? std::optional<MySrc_c>(*song->icon_96) : std::nullopt)});
    return lines;
}

QCoro::Task<> HideSettingPage::showPlayInfo()
{
    // Taken once and captured by copy, so the builder does not depend on this coroutine's locals
    // and the sheet does not follow later changes of the playback.
    const auto lines = playInfoLines();
    auto body = [lines]() -> QWidget * {
        auto *inner = new QWidget;
        inner->setObjectName(u"playInfoBody"_s);
        auto *col = new QVBoxLayout(inner);
        col->setContentsMargins(int(r(50)), 0, int(r(50)), int(r(50)));
        col->setSpacing(int(r(10)));
        for (const auto &[label, value] : lines) {
            auto *l = new MyTextMain(label);
            col->addWidget(l);
            if (value) {
                auto *v = new MyTextCross(*value);
                v->maxLines = 0;
                v->elide = false;
                col->addWidget(v);
            }
        }
        col->addStretch(1);
        return new MyScrollView(MyEdgeInsets{}, Qt::Vertical, {inner});
    };
    auto sheet = MyPopup::showBottomSheet(body, u"当前音乐播放信息"_s);
    co_await std::move(sheet);
}

QList<MySettingListItemData_c> HideSettingPage::rows()
{
    QList<MySettingListItemData_c> out;
    out << hideRow(u"日志"_s, settingsIcon(u"info_d"_s), std::nullopt, [] { SnvRoute_c::open(u"/setting/hideSetting/log"_s); });
    out << hideRow(u"上传日志"_s, u"upload"_s, std::nullopt, [] { snvDetach(showLogUpload(), "HideSettingPage.upload"); });
    out << hideRow(u"自定义服务器"_s, std::nullopt, u"不了解请勿修改"_s,
                   [] { SnvRoute_c::open(u"/setting/hideSetting/serverNetworkSetting"_s); });
    out << hideRow(u"当前音乐播放信息"_s, std::nullopt, std::nullopt, [] { snvDetach(showPlayInfo(), "HideSettingPage.playInfo"); });
    out << hideRow(u"Libmpv 控制台"_s, std::nullopt, std::nullopt, [] { SnvRoute_c::open(u"/setting/hideSetting/libmpvConsole"_s); });
    // The role is read when the list is built, so a sign-in while the page is open does not add
    // the row to it.
    UserStore *user = UserStore::to();
    if (user && user->isAdmin())
        out << hideRow(u"后台管理"_s, std::nullopt, std::nullopt, [] { SnvRoute_c::open(u"/serverManage"_s); });
    return out;
}

HideSettingPage::HideSettingPage(QWidget *parent) : MyPageBase(u"隐藏设置"_s, new QWidget, true, parent)
{
    setObjectName(u"HideSettingPage"_s);
    auto *col = new QVBoxLayout(body());
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *band = new QWidget;
    // A minimum, not a fixed height, so the band can grow when the note wraps.
    band->setMinimumHeight(int(r(120)));
    auto *bl = new QVBoxLayout(band);
    bl->setContentsMargins(int(r(30)), 0, int(r(30)), 0);
    auto *note = new HideSettingNote(u"这里包含了实验性功能或是用于开发App使用的功能"_s);
    note->setObjectName(u"hideSettingNote"_s);
    bl->addWidget(note, 0, Qt::AlignVCenter);
    col->addWidget(band);
    m_list = new MySettingList(rows(), true);
    col->addWidget(new MyPageContent({MySettingContentBlock::inContent(m_list)}), 1);
}
