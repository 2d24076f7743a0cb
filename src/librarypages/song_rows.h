#pragma once
// The page's own song list until the shared song list view is in use: one row per song (name and
// artist), the playing song marked, a focused row highlighted for a while; a tap plays the song.

#include "data/song_entity.h"

#include <QList>
#include <QScrollArea>

#include <functional>
#include <optional>

class LpSongRowsBody_c;

class LpSongRows_c : public QScrollArea
{
    Q_OBJECT
public:
    explicit LpSongRows_c(QWidget *parent = nullptr);
    void setSongs(const QList<SongEntity_c> &songs);
    const QList<SongEntity_c> &songs() const { return m_songs; }
    // Skeleton rows while loading.
    void setSkeleton(bool on);
    bool isSkeleton() const { return m_skeleton; }
    void scrollToIndex(int index, bool animate = true);
    void setFocused(std::optional<int> index);
    std::optional<int> focused() const { return m_focused; }
    std::function<void(const SongEntity_c &, int)> onTap;
    QString emptyText;
    static double rowHeight();

private:
    friend class LpSongRowsBody_c;
    QList<SongEntity_c> m_songs;
    bool m_skeleton = false;
    std::optional<int> m_focused;
    LpSongRowsBody_c *m_body;
};
