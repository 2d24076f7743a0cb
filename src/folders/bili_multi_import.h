#pragma once
// The many-videos import: one row per id typed (placeholders holding only the id), fetched one by
// one with 100 ms between videos, paused and continued by the user; each loaded row's selection
// holds the page numbers of the parts to import (empty: not loaded yet).

#include "bilibili/bili_records.h"
#include "kit/list/list_controller.h"
#include "kit/rx_obj.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <memory>

enum class LeadMultiBiliSongState_e { Loading, ShouldToStop, Stop };

class BiliMultiImport_c : public std::enable_shared_from_this<BiliMultiImport_c>
{
public:
    using Ctrl = MyListController<BiliVideoInfoEntity_c>;

    // "_LeadMultiBiliSongState_e." and the member name.
    static QString stateText(LeadMultiBiliSongState_e s);

    std::shared_ptr<Ctrl> ctrl;
    QList<QList<qint64>> selection; // per row
    std::shared_ptr<MyRxObj_c<int>> current = std::make_shared<MyRxObj_c<int>>(-1);
    std::shared_ptr<MyRxObj_c<bool>> busy = std::make_shared<MyRxObj_c<bool>>(true);
    LeadMultiBiliSongState_e state = LeadMultiBiliSongState_e::Loading;

    static std::shared_ptr<BiliMultiImport_c> make();
    // The placeholder rows of the ids; runs the fetch loop when there are rows.
    QCoro::Task<> parse(QStringList ids);
    // Fetches the rows not loaded yet, from the first, until the end or a pause.
    QCoro::Task<> fetchLoop();
    // " 暂停 " while loading, else " 继续 ".
    void pauseOrContinue();
    // The selected parts of the rows, last row and last part first, each appended alone; answers
    // (parts offered, songs added).
    std::pair<int, int> importInto(QList<SongEntity_c> &target) const;
    // The part picker's choice for a row: the checked page numbers, or the first part alone.
    void setSelection(int row, QList<qint64> pages);
};
