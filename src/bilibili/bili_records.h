#pragma once
// The site's answers as plain records: the bound account, a favourites folder, a video with its
// parts and its collection, and the songs made from them (a Bili audio source whose raw text is
// the BV id and whose appInfo1 is the part number).

#include "core/json_node.h"
#include "core/media_src/my_src.h"
#include "data/song_entity.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct BiliUserInfo_c
{
    qint64 mid = -1;
    QString uname;
    QString rank;
};

struct BiliStarFolderEntity_c
{
    qint64 id = -1;
    qint64 mediaCount = 0;
    QString title;
    QString intro;
};

struct BiliVideoInfoPagesItem_c
{
    qint64 duration = 0; // ms
    MySrcImage_c img;
    QString part;
    qint64 page = 0;

    static BiliVideoInfoPagesItem_c fromJson(const JsonNode_c &json);
};

class BiliVideoInfoEntity_c;

struct BiliUpFolderEntity_c
{
    MySrcImage_c cover;
    QList<BiliVideoInfoEntity_c> list;
};

class BiliVideoInfoEntity_c
{
public:
    BiliVideoInfoEntity_c(QString bvid, MySrcImage_c img) : bvid(std::move(bvid)), img(std::move(img)) {}

    qint64 attr = 0;
    qint64 avid = -1;
    QString bvid;
    QString title;
    QString subtitle;
    QString own;
    MySrcImage_c img;
    qint64 playNum = 0;
    qint64 duration = 0; // ms
    QList<BiliVideoInfoPagesItem_c> pages;
    std::shared_ptr<BiliUpFolderEntity_c> ugcSeason;
    qint64 created_time = 0;

    // The "data" object of the video-info answer; throws JsonTypeError_c on a wrongly typed value.
    static BiliVideoInfoEntity_c fromJson(const JsonNode_c &data);
    // The name, a space when it is not empty, and the joined artists (the name alone without any).
    static QString fromatNameArtists(const QString &name, const std::optional<QStringList> &artists);
    // The analysed name and artists of a title with its uploader.
    static QPair<QString, QStringList> nameArtist(const QString &title, const QString &uploader);
    // One record per part, then the collection's episodes.
    QList<BiliVideoInfoEntity_c> getList() const;
    // The song of the first part; nothing for attr 9 or a record without parts.
    std::optional<SongEntity_c> toSong() const;
};
