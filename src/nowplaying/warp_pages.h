#pragma once
// The smaller views of the now-playing screen: the queue page over the current list and the
// lyric page (the lyric store's scrolling list; without it the no-lyric text).

#include "core/stream.h"
#include "data/song_entity.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class LoopTimer_c;
class QLabel;
class PlaylistSongs;
template<typename T>
class MyListController;

// The queue page: the song list component over the process-wide queue controller, whose items
// are the current list's songs; a change in the queue goes back to the current list.
class ListWarp : public QWidget
{
    Q_OBJECT
public:
    explicit ListWarp(QWidget *parent = nullptr);
    ~ListWarp() override;
    void refresh();

    // The queue's controller (made on first use, never disposed).
    static std::shared_ptr<MyListController<SongEntity_c>> controller();
    // The queue's items went back to the current list.
    static void saveToCurrentList();
    // Removes the checked indexes (from the end backwards).
    static void removeIndexes(QList<int> indexes);
    // The item-menu delete: the item at `index` of `ctrl`, then the first item with the song's
    // sid of the queue; false when the queue holds no such item.
    static bool removeItem(const std::shared_ptr<MyListController<SongEntity_c>> &ctrl, const SongEntity_c &song, int index);
    PlaylistSongs *songs() const;

private:
    QPointer<QWidget> m_songs;
    QPointer<QWidget> m_empty;
    std::unique_ptr<LoopTimer_c> m_placeholderEnd;
    std::unique_ptr<LoopTimer_c> m_firstScroll;
    StreamzqSubscriptions_c m_subs;
};

// The lyric page, 50 design units from the top and the bottom: the lyric store's scrolling list
// (SnvLyricViewAsks::lyricPageBuilder) while the current lyric has lines; else the text that there
// is no lyric, or that it is empty. Read again on "SLyricSrc".
class LyricWarp : public QWidget
{
    Q_OBJECT
public:
    explicit LyricWarp(QWidget *parent = nullptr);
    static QWidget *build() { return new LyricWarp; }
    void refresh();
    QWidget *list() const { return m_list; }
    QLabel *tip() const { return m_tip; }

private:
    QPointer<QWidget> m_list;
    QLabel *m_tip = nullptr;
    StreamzqSubscriptions_c m_subs;
};
