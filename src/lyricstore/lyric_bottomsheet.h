#pragma once
// The two sheets through which a user decides which lyric a song uses: the choose sheet (one of
// the user's lyrics or a server search result, no choice, or lyrics off, and a time shift) and
// the time-adjust sheet (the chosen lyric scrolls along with the song while the offset changes).
// The choose sheet binds nothing itself: confirm hands the chosen lyric and binding to the caller.

#include "core/media_src/my_src.h"
#include "core/stream.h"
#include "data/lyric_entity.h"
#include "data/song_entity.h"
#include "lyrics/lyric_src_entity.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

// The state of one choose sheet (its rules, without the views).
class LyricSelectState_c
{
public:
    enum class ShowType_e { Mine, Search };
    enum class BtnType_e { Enable, Disable, Remove };

    ShowType_e showType = ShowType_e::Search;
    LyricEntity_c selected;
    MySrc_c binding;
    QString searchText;
    std::optional<QList<LyricEntity_c>> results;

    static LyricSelectState_c open(const MySrc_c &binding, const QString &searchText);
    // Null: lyrics off. The selected one again: no choice. Another: chosen (a new binding has no
    // offset).
    void onItemTap(const LyricEntity_c *lyric);
    bool isSelect(const LyricEntity_c &item) const;
    BtnType_e btnType() const;
    QString label() const;
    // "调整时间 " and the binding's offset with one decimal.
    QString offsetText() const;
    double offset() const;
};

class LyricBottomsheet
{
public:
    using OnConfirm = std::function<QCoro::Task<void>(LyricEntity_c selected, MySrc_c binding)>;

    static QCoro::Task<void> showSelectLyric(Streamzq_c<qint64> *position, MySrc_c binding, OnConfirm onConfirm,
                                             std::optional<SongEntity_c> song, QString searchText);
    // The binding with the new offset when confirmed, else none.
    static QCoro::Task<std::optional<MySrc_c>> showChangeItemOffset(Streamzq_c<qint64> *position, LyricSrcEntity_c lyric,
                                                                     MySrc_c binding, bool hasTranslate,
                                                                     std::optional<SongEntity_c> song);

    // The bodies of the two sheets (the sheets show them; tests render them).
    static QWidget *buildSelectBody(std::shared_ptr<LyricSelectState_c> state, Streamzq_c<qint64> *position,
                                    OnConfirm onConfirm, std::optional<SongEntity_c> song);
    // The time-adjust body; the song's progress block heads it (LyricStoreAsks::audioProgressHelp).
    static QWidget *buildOffsetBody(Streamzq_c<qint64> *position, std::shared_ptr<const LyricSrcEntity_c> lyric,
                                    std::shared_ptr<MySrc_c> binding, bool hasTranslate, std::function<void()> onConfirm,
                                    std::optional<SongEntity_c> song = std::nullopt);
};
