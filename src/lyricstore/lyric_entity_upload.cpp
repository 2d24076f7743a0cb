// Uploading local lyric files as the user's created lyrics: one file, and a list of files under
// a loading overlay with an abort button and a summary.
#include "lyricstore/lyric_entity_list.h"

#include "core/loop_clock.h"
#include "core/system/app_hooks.h"
#include "kit/design_units.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "lyrics/lyric_src_binding.h"
#include "lyricstore/lyric_store.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

// Progress of one upload run, shared by the upload loop and the summary that reads the counts
// afterwards.
struct LyricUploadRun_c
{
    QStringList paths;
    int started = 0;
    int success = 0;
    QStringList failed;
    // The label is shown in the overlay and may be deleted with it while the loop still runs, so
    // it is guarded and showInfo() does nothing once it is gone.
    QPointer<MyTextCross> info;

    void showInfo()
    {
        if (!info)
            return;
        info->setText(LyricEntityList::uploadInfoText(started, int(paths.size()), int(failed.size())));
    }
};

// Uploads the files strictly one after another. The run and the abort flag are shared pointers
// held by the coroutine, so both outlive each await.
QCoro::Task<bool> lyricUploadEach(std::shared_ptr<LyricUploadRun_c> run, std::shared_ptr<MyRxObj_c<bool>> abort)
{
    for (const QString &path : run->paths) {
        // Abort is looked at only between files: an upload already under way is finished and
        // counted.
        if (abort->value().value_or(false))
            break;
        // Counted before the upload, so the overlay reads "1/3" while the first of three files is
        // still being sent.
        ++run->started;
        run->showInfo();
        QElapsedTimer t;
        t.start();
        auto upload = LyricEntityList::uploadLocalLyric(path);
        const std::optional<qint64> id = co_await std::move(upload);
        // Each file takes at least 300 ms, so the progress line can be read. An upload done in 120
        // ms waits another 180; one that took 450 gives -150 and does not wait.
        const qint64 left = 300 - t.elapsed();
        if (left > 0)
            co_await LoopSleep_c(std::chrono::milliseconds(left));
        // A missing id and an id below 1 both count as failure, and the path is kept for the
        // summary.
        if (!id || *id < 1)
            run->failed << path;
        else
            ++run->success;
        // Shown again so a new failure appears at once, not when the next file starts.
        run->showInfo();
    }
    co_return true;
}

} // namespace

QCoro::Task<std::optional<qint64>> LyricEntityList::uploadLocalLyric(QString path, std::optional<SongEntity_c> ssong)
{
    LyricStore *store = LyricStore::to();
    if (!store)
        co_return std::nullopt;
    LyricEntity_c d;
    d.type = 101;
    d.src_info = LyricSrcInfo_c(MySrcType_e::Local);
    d.src_info.src_position = path;
    // The store may be destroyed while the file loads, so the code after the await goes through
    // this guarded pointer, not the raw one.
    QPointer<LyricStore> self(store);
    LyricLoaded_c loaded = co_await store->load_lyric_src(d);
    // A file that gives no lyric ends here without contacting the server.
    if (!self || !loaded.lyric)
        co_return std::nullopt;
    // With a song, the lyric is uploaded for that song; the record below is built only for a file
    // that has none.
    if (ssong)
        co_return co_await self->uploadLyric(*ssong, *loaded.lyric, loaded.text);
    LyricEntity_c record;
    // The name comes from the lyric's own title and artist if present, else from the file name
    // without its last suffix: "a.b.lrc" gives "a.b".
    record.name = loaded.lyric->info_title_Artist().value_or(QFileInfo(path).completeBaseName());
    record.copyright = 20;
    record.access = 200;
    record.from_action = 101;
    record.srcAvailable = true;
    record.src = std::make_shared<LyricSrcRef_c>(*loaded.lyric);
    record.src_crude = loaded.text;
    record.updateTimeType(true);
    co_return co_await self->post_add_create_lyric(record, false);
}

QString LyricEntityList::uploadInfoText(int started, int total, int failed)
{
    // The third of five files with one failure gives "3/5 - 失败1个".
    QString s = QString::number(started) + u'/' + QString::number(total);
    if (failed > 0)
        s += u" - 失败"_s + QString::number(failed) + u"个"_s;
    return s;
}

QCoro::Task<void> LyricEntityList::uploadLocalLyricList(QStringList paths)
{
    if (paths.isEmpty())
        co_return;
    LyricStore *store = LyricStore::to();
    if (!store || !store->isSignedIn()) {
        AppHooks_c::current().showEasyToast(u"请先登录账号，然后即可上传歌词"_s);
        co_return;
    }
    auto run = std::make_shared<LyricUploadRun_c>();
    run->paths = paths;
    auto *info = new MyTextCross(uploadInfoText(0, int(paths.size()), 0));
    info->setObjectName(u"lyricUploadInfo"_s);
    info->align = Qt::AlignCenter;
    // Set before the overlay starts the loop, because the loop updates the label from its first
    // file on.
    run->info = info;
    auto loading = MyPopup::showEasyLoadingFuture<bool>(
        u"正在上传歌词..."_s, std::nullopt,
        [run](std::shared_ptr<MyRxObj_c<bool>> abort) { return lyricUploadEach(run, std::move(abort)); }, [] {}, info);
    co_await std::move(loading);
    // The total counts the files asked for, not those tried. If five files are aborted after two
    // successes, the toast says 2/5.
    const int total = int(paths.size());
    // One failure is enough to replace the toast with an alert that lists each failed path on its
    // own line.
    if (!run->failed.isEmpty()) {
        MyAlertOptions_c o;
        QString content = u"共%1个歌词，上传成功%2个，失败%3个：\n"_s.arg(total).arg(run->success).arg(run->failed.size());
        for (const QString &f : std::as_const(run->failed))
            content += f + u"\n"_s;
        o.contentStr = content;
        auto alert = MyPopup::showAlert(u"上传完成"_s, o);
        co_await std::move(alert);
    } else {
        AppHooks_c::current().showEasyToast(u"上传歌词完成(%1/%2)"_s.arg(run->success).arg(total));
    }
}
