#pragma once
// The playlist forms: AddListPage ("/playlist/addlist"), EditListPage ("/playlist/editlist"),
// EditSongPage ("/playlist/editsong") and SongFolderView ("/playlist/songFolderView"). Each page
// edits a copy held by its form object (a child of the page widget) and hands the result back
// through the route when its action succeeds.

#include "data/playlist_entity.h"
#include "data/song_entity.h"

#include <QMetaType>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

struct PlaylistFormRules_c
{
    static const QRegularExpression &reg_playlist_name();
    static const QRegularExpression &reg_playlist_depict();
    static const QRegularExpression &reg_playlist_passwd();
    static const QRegularExpression &reg_song_name();
    static const QRegularExpression &reg_song_artist();
    // The toast that refuses the texts, nothing when they pass.
    static std::optional<QString> checkList(const QString &name, const QString &depict, const QString &passwd, qint64 access);
    static std::optional<QString> checkSong(const QString &name, const QString &artist);
    // 200 "公开", 100 "保护", 0 "私密".
    static QString accessText(qint64 access);
    // The picture file picker of the covers (a file dialog unless a test sets another).
    static inline std::function<QCoro::Task<std::optional<QString>>()> pickImage;
};

// The list editors (create and edit).
class PlaylistInfoForm_c : public QObject
{
    Q_OBJECT
public:
    // `isAdd`: AddListPage with `arguments` a PlayListContentType_e; else EditListPage with a
    // PlaylistEntity_c.
    static QWidget *build(bool isAdd, const QVariant &arguments, QWidget *parent = nullptr);
    static PlaylistInfoForm_c *of(QWidget *page);

    bool isAdd = true;
    PlayListContentType_e contentType = PlayListContentType_e::Mine;
    PlaylistEntity_c playlist;
    std::shared_ptr<QString> name = std::make_shared<QString>();
    std::shared_ptr<QString> depict = std::make_shared<QString>();
    std::shared_ptr<QString> passwd = std::make_shared<QString>();

    QString title() const;
    // The action: the result to close the page with (true, or the edited list), or nothing (stay).
    QCoro::Task<std::optional<QVariant>> submit();
    // A new picture for the list (local lists keep it as a private file).
    void setIcon(const MySrcImage_c &icon);
    ~PlaylistInfoForm_c() override;

private:
    PlaylistInfoForm_c() = default;
    // The list was stored with the form's picture: the picture it replaced goes.
    void saved();
    MySrcImage_c m_storedIcon;
};

class SongInfoForm_c : public QObject
{
    Q_OBJECT
public:
    static QWidget *build(const QVariant &arguments, QWidget *parent = nullptr);
    static SongInfoForm_c *of(QWidget *page);

    SongEntity_c song;
    std::shared_ptr<QString> name = std::make_shared<QString>();
    std::shared_ptr<QString> artist = std::make_shared<QString>();
    int srcIndex = 0;
    QString song_src;
    QString song_biliPIndex;

    QCoro::Task<std::optional<QVariant>> submit();

private:
    SongInfoForm_c() = default;
};

// The folder node SongFolderView shows.
struct SongFolderNode_c
{
    QString path;
    QString name;
    bool isDir = true;
};

class SongFolderView_c
{
public:
    static QWidget *build(const QVariant &arguments, QWidget *parent = nullptr);
    static SongFolderNode_c nodeOf(const QVariant &arguments);
};
