#pragma once
// The sort order of one folder list: a key and a direction, kept per list id in memory and in the
// settings row of that id as {"type": code, "order": code}.

#include "kit/list/list_types.h"
#include "library/song_sort.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class MyListSortConfig_c
{
public:
    SnvLocalFileSortType_e type = SnvLocalFileSortType_e::Name;
    MySortOrder_e order = MySortOrder_e::Asc;

    bool operator==(const MyListSortConfig_c &) const = default;

    // The list ids (and settings rows) of the folder lists.
    static constexpr int webdavId = 1300012;
    static constexpr int aliDriveId = 1300013;
    static constexpr int baiduPanId = 1300014;
    static constexpr int localFoldersId = 1300015;
    static constexpr int localArtistsId = 1300016;
    static constexpr int drive115Id = 1300018;

    // "type" and "order" must be whole numbers (throws JsonTypeError_c otherwise); a type code
    // outside 1..9 is Name, an order code other than 1 or 2 is Desc.
    static MyListSortConfig_c fromJson(const QJsonObject &obj);
    // None (after the log "Json 解析失败") for anything unreadable.
    static std::optional<MyListSortConfig_c> fromJsonStr(const QString &text);
    QJsonObject toJson() const;
    QString toJsonText() const;

    // The configuration of a list: remembered, else its row, else Name, Asc.
    static QCoro::Task<MyListSortConfig_c> getListSortConfig(int listId);
    // Remembers and writes the row (also for the default).
    static QCoro::Task<> setListSortConfig(int listId, MyListSortConfig_c config);
    // The remembered configurations by list id text (never emptied while running).
    static QHash<QString, MyListSortConfig_c> &cListSort();
};
