#pragma once
// The lyric maker's editing rules without any view: stamping the player's position onto the
// current line (whole lines, word by word, or the previous line's time for a translation line),
// the word runs a word press covers, the word preview of a line, the time editor's millisecond
// steps, the speed cycle and the name of a downloaded lyric file.
//
//   LyricStampOutcome_c o = LyricSrcEditStamp_c::insertTime(lines, lineIndex, wordIndex, posMs, durMs, {.isWordTime = true});

#include "lyrics/lyric_src_entity.h"

#include <QList>
#include <QString>

#include <optional>

struct LyricStampFlags_c
{
    bool isLastLineTime = false; // copy the previous line's time (translation lines)
    bool isWordTime = false;     // stamp the next word instead of the whole line
};

struct LyricStampOutcome_c
{
    bool stamped = false;  // a time was written
    bool finished = false; // the line is done: the next line becomes current
    // The word preview to publish (milliseconds) when the line now holds word stamps.
    std::optional<qint64> wordPositionMs;
};

class LyricSrcEditStamp_c
{
public:
    // Whether the one-character text `c` joins a word run: ASCII letters and digits, ASCII
    // punctuation except the colon, and （）【】《》？！，。；“‘.
    static bool isWord(QStringView c);

    // One press on line `lineIndex` at the player's position (whole milliseconds); nothing is
    // stamped past the last line or while no media is loaded (duration 0). `lineIndex` below 0
    // becomes 0; `wordIndex` is the word cursor of the current line and moves with word presses.
    // The caller moves to the next line when the outcome says finished.
    static LyricStampOutcome_c insertTime(QList<LyricSrcItemEntity_c> &lines, int &lineIndex, int &wordIndex, qint64 positionMs,
                                          qint64 durationMs, LyricStampFlags_c flags = {});

    // The preview of a line after the current line changed: its last stamp's time (ms) with 2 or
    // more stamps, else 0.
    static qint64 previewMs(const LyricSrcItemEntity_c *line);

    // The time editor: the milliseconds part of `v` (0..999, also for negative `v`), the steps
    // that never cross a whole second, a new milliseconds part, and a picker value (whole seconds)
    // that keeps the milliseconds part.
    static qint64 msPart(qint64 v);
    static qint64 minus100(qint64 v);
    static qint64 plus100(qint64 v);
    static qint64 withMs(qint64 v, qint64 ms);
    static qint64 withPickerSeconds(qint64 v, qint64 seconds);
    // The typed milliseconds: an integer 0..999, else none.
    static std::optional<qint64> parseMs(const QString &text);

    // The speed button's cycle: 0.5, 0.75, 1, 1.5, 2, then back to 0.5.
    static double nextSpeed(double speed);
    // "x 1.00"
    static QString speedText(double speed);

    // The downloaded file's name: name and "-artist", without * ? : " < > | . / \, every white
    // space run as "_".
    static QString downloadName(const QString &name, const QString &artist);
    // The first characters of a clipboard text for the paste button: "粘贴: " + at most 10
    // characters without white space + "...".
    static QString pasteLabel(const QString &clipboard);
    // A clipboard text the paste button offers: not empty and holding a line break.
    static bool isMultiLine(const QString &text);
    // The batch offset's direction word: "延后", "提前" or "".
    static QString offsetDirection(qint64 ms);
    // The batch offset's value text: right-aligned to 10 characters, then " 毫秒".
    static QString offsetValueText(qint64 ms);
};
