#pragma once
// Word-by-word progress of the current lyric line: turns the play position into the sung fraction
// (0..1) of the line and, separately, of its translation line, animates it (200 ms) and keeps the
// sideways scroll of a one-line karaoke text in step. One controller serves every karaoke line
// that shows the same lyric; the fraction is computed once per position for all of them.
//
//   WordLyricController words([&] { return songOffset(); });
//   words.bind(&player->position);                   // milliseconds
//   std::optional<double> v = words.updateValue(line, false, true, std::nullopt, false);

#include "core/stream.h"
#include "lyrics/lyric_curves.h"
#include "lyrics/lyric_src_entity.h"

#include <QObject>

#include <functional>
#include <optional>

// (stamp index, from character, to character, fraction)
struct WordLyricSpan_c
{
    int index = -1;
    int from = -1;
    int to = -1;
    double fraction = 0;
    bool operator==(const WordLyricSpan_c &) const = default;
};

class WordLyricController : public QObject
{
    Q_OBJECT
public:
    explicit WordLyricController(std::function<double()> getOffset, QObject *parent = nullptr);
    ~WordLyricController() override;

    // The last play position received (milliseconds).
    Streamzq_c<qint64> position{0};

    // Follows a position source (milliseconds); a later bind replaces the earlier one.
    void bind(Streamzq_c<qint64> *source);
    // Clears both cached fractions and publishes the position: every bound line recomputes.
    void onUpdateWordAnimateController(qint64 positionMs);

    void setPresetValue(std::optional<double> value, bool isTranslate);
    void clearCache(bool isTranslate);
    // The preset value when set, else the animated value now.
    double getValue(bool isTranslate) const;
    // The sideways scroll of a one-line text as a fraction of its scroll extent (0..1).
    double getScrollFraction(bool isTranslate) const;
    // Whether the channel's fraction or scroll still moves (views keep repainting while it does).
    bool isAnimating(bool isTranslate) const;

    // The new fraction of `line`, or none for a line without text or with fewer than 2 stamps.
    std::optional<double> updateValue(const LyricSrcItemEntity_c &line, bool isTranslate, bool scrollable,
                                      std::optional<bool> reset, bool multiLine);

    static WordLyricSpan_c _findItemByTime(const QList<LyricSrcTime_c> &stamps, double positionSec, double lead);

signals:
    // A channel's value changed or started to move.
    void channelChanged(bool isTranslate);

private:
    struct Channel
    {
        LyricTimedValue_c anim;
        LyricTimedValue_c scroll;
        double lastValue = 0;
        std::optional<double> cacheValue;
        std::optional<double> presetValue;
    };
    Channel &ch(bool isTranslate) { return isTranslate ? m_tr : m_line; }
    const Channel &ch(bool isTranslate) const { return isTranslate ? m_tr : m_line; }

    std::function<double()> m_getOffset;
    Channel m_line;
    Channel m_tr;
    StreamzqSubscription_c m_worker;
};
