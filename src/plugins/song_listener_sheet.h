#pragma once
// The sheet "同步歌单音源" of a playlist: its source bindings (newest first), adding and removing
// them, and the sync that reads every binding and puts the songs the playlist lacks at its head.
// Hands back the binding list when it closes.

#include "core/json_node.h"
#include "data/playlist_entity.h"
#include "data/song_entity.h"
#include "kit/list/list_controller.h"
#include "plugins/song_listener.h"

#include <QHash>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

// One open sheet's state.
class SongListenerSync_c
{
public:
    std::shared_ptr<PlaylistEntity_c> playlist;
    std::shared_ptr<MyListController<SongEntity_c>> songsCtrl;
    std::shared_ptr<MyListController<SongListenerBase_c>> listeners;
    qsizetype startCount = 0;
    bool syncing = false;
    SongListenerBase_c::CancelFlag stop = std::make_shared<MyRxObj_c<bool>>(false);
    QHash<int, QString> tips;
    std::optional<int> workingIndex;
    QString summary;
    // Runs after every change of state (the sheet's buttons and summary follow it).
    std::function<void()> onState;

    bool stopRequested() const { return stop->value().value_or(false); }
    void setTip(int index, const QString &text);
    // "等待中..." while syncing for a row without a tip.
    QString tipOf(int index) const;
    QString syncButtonText() const;

    // Starts a sync, or asks a running one to stop.
    QCoro::Task<> onLoad();
    // Inserts `b` first, after removing an equal binding; refused while syncing.
    bool addListener(const SongListenerBase_c &b);
    // Offers the kinds, runs the chosen kind's picker and adds what it answers.
    QCoro::Task<> onAddListener();
    // The kinds offered now.
    static QList<qint64> offeredKinds();
    static QString getSvgImg(qint64 id);
};

class SongListenerSheet_c
{
public:
    SongListenerSheet_c() = delete;
    static QCoro::Task<std::optional<QList<JsonNode_c>>> showSongListenerManage(std::shared_ptr<PlaylistEntity_c> playlist,
                                                                              std::shared_ptr<MyListController<SongEntity_c>> ctrl);
    // The sheet's body over a state (tests render it).
    static QWidget *buildBody(std::shared_ptr<SongListenerSync_c> state);

    // A kind's picker: the binding to add, or none.
    using Picker = std::function<QCoro::Task<std::optional<SongListenerBase_c>>()>;
    static void registerPicker(qint64 id, Picker picker);
    static Picker pickerOf(qint64 id);
    // Tests: the sheet's state while it is open.
    static std::shared_ptr<SongListenerSync_c> openState();
};
