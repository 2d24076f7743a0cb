#pragma once
// The music-cloud page ("/plugins/cloud", titled "音乐云盘"): the space block and the list of the
// stored songs, where the user plays, edits, sorts, removes and uploads them. Edits change the
// shared root folder and reach the server through the list's save.

#ifndef Q_MOC_RUN
#include "musiccloud/music_cloud_list.h"
#endif

#include <QVariant>

#include <optional>

class QWidget;

class MusicCloudPage
{
public:
    using Row = MusicCloudListItem_c;

    // A controller that shows shimmer until its loader has loaded the account and the whole
    // folder (whatever `data` holds); it follows the playing song.
    static MusicCloudCtrlPtr createController(std::optional<QList<Row>> data = std::nullopt, bool setWidth = true);
    // The route's page.
    static QWidget *build(const QVariant &arguments = {});
    // The space block: "我的云盘", or with the account loaded "我的云盘（used / total）"; with
    // `opensInfo` a tap on it opens the account page "/plugins/cloud/info".
    static QWidget *buildInfo(bool opensInfo = false);
    static QString infoText();
    static MusicCloudList *buildList(MusicCloudCtrlPtr ctrl);

    // The list's handlers.
    // Save: the rows' records become the root folder's working lists and the folder is saved.
    static QCoro::Task<bool> saveRows(QList<Row> rows);
    // Remove of the checked rows (sorted ascending): removed on the server, then from the rows.
    static QCoro::Task<std::optional<MyListCtrlBehavior_e>> removeChecked(MusicCloudCtrlPtr ctrl, QList<int> checked);
    // Remove of one row (the row menu): removed on the server, then from the rows, then saved;
    // always false, so the row menu does nothing further.
    static QCoro::Task<bool> removeOne(MusicCloudCtrlPtr ctrl, Row row, int index);
};
