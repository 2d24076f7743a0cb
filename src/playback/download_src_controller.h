#pragma once
// The download queue: songs are saved one at a time into <download base>/music, named after the
// song; an existing file is left alone, a cached or local copy is copied, anything else is
// resolved and downloaded (into a ".part" first). The saved file is recorded for the player and
// the song's lyric is written beside it with the song's lyric offset. Nothing is stored: the queue
// starts empty at every run.

#ifndef Q_MOC_RUN
#include "core/stream.h"
#include "data/song_entity.h"
#endif

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

enum class DownloadSrcState_e { Pause, Downloading };
enum class DownloadSrcItemState_e { Wait, Success, Faild, Ignore };

struct DownloadSrcEntity_c
{
    DownloadSrcItemState_e state = DownloadSrcItemState_e::Wait;
    SongEntity_c song;
};

class DownloadSrcController
{
public:
    DownloadSrcController();
    ~DownloadSrcController();

    // The queue of the run (made on first use).
    static DownloadSrcController &to();
    static bool exists();
    // Tests: a fresh queue.
    static void resetForTest();

    Streamzq_c<DownloadSrcState_e> state{DownloadSrcState_e::Pause, true};
    Streamzq_c<int> currentIndex{-1, true};
    QList<DownloadSrcEntity_c> items;

    std::function<void(int index)> onItemStart;
    std::function<void(DownloadSrcItemState_e state)> onItemStateChange;
    std::function<void(int index, double progress, double total)> onProgress;
    std::function<void(DownloadSrcController &)> onLoopEnd;
    // Runs after the snack bar's "查看" (opens the download page); set by the pages module.
    static inline std::function<void()> openPage;
    // Shows "已添加下载..." (set by the pages module; nothing without it).
    static inline std::function<void(int count)> showAdded;

    void addDownloadSongList(const QList<SongEntity_c> &songs);
    void start();
    void pause();
    void clearUploadList();
    bool isLooping() const { return m_looping; }

    // The file name of a song (without the extension).
    static QString fileNameOf(const SongEntity_c &song);

private:
    QCoro::Task<> _loopDownload();
    QCoro::Task<std::optional<DownloadSrcEntity_c>> _doDownloadItem(int index, std::function<void(double, double)> progress);
    void setItemState(int index, DownloadSrcItemState_e s);

    bool m_looping = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
