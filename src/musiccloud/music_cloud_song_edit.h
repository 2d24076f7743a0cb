#pragma once
// The song editor of the music cloud ("/plugins/cloud/editSong", titled "修改歌曲信息"): the
// cover, the song name and the artist of one stored file. It works on a copy of the file record
// given as the route's argument and closes with the edited record as its result.

#include "musiccloud/music_cloud_records.h"

#include <QMetaType>
#include <QObject>
#include <QVariant>

#include <memory>
#include <optional>

Q_DECLARE_METATYPE(MusicCloudFileEntity_c)

class QWidget;

class EditMusicCloudSong : public QObject
{
    Q_OBJECT
public:
    static QWidget *build(const QVariant &arguments, QWidget *parent = nullptr);
    static EditMusicCloudSong *of(QWidget *page);

    // The record being edited: a deep copy of the argument, or an empty record.
    MusicCloudFileEntity_c song;
    std::shared_ptr<QString> song_name = std::make_shared<QString>();
    std::shared_ptr<QString> song_artist = std::make_shared<QString>();

    // The working record for a route argument.
    static MusicCloudFileEntity_c startRecord(const QVariant &arguments);
    // The button: the record to close with, or none after a toast that refuses the texts.
    std::optional<MusicCloudFileEntity_c> submit();
    // The cover's side in pixels: half the smaller of the window's width and height.
    static double coverSide();

private:
    EditMusicCloudSong() = default;
};
