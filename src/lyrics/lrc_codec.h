#pragma once
// LRC text <-> lyric model.
//
//   LyricSrcEntity_c lyric = Lyriczq_c::decodeLrcString(text);   // never fails
//   QString lrc = Lyriczq_c::encodeLrcString(lyric.lrc, offsetZeroInfo);
//
// The decoder reads tag lines ("[ti:Title]"), lines with one or several stamps, untimed lines,
// translation lines and word stamps in square or angle brackets. The encoder writes plain
// line-timed LRC.

#include "lyrics/lyric_src_entity.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class Lyriczq_c
{
public:
    // Line texts that are never kept: "//", "/", "null".
    static const QSet<QString> defLimitContentSet;

    // One item decoded from a line: a text line (with its time and word stamps) or a tag.
    enum class ParseLyricType_e { Lrc, Info };
    struct ParseLyricObj_c
    {
        ParseLyricType_e type = ParseLyricType_e::Lrc;
        QString infoKey; // tags only
        QString text;
        std::optional<double> time; // none for an untimed line
        QList<LyricSrcTime_c> timelist;
    };

    static LyricSrcEntity_c decodeLrcString(const QString &text);
    // The items of one line; empty when the line holds nothing usable. `fewLines`: the whole text
    // has fewer than 4 pieces (then only short texts between stamps count as words).
    static QList<ParseLyricObj_c> _decodeLrcStrLine(QStringView line, bool fewLines);

    // Each blank run (blank, tab, CR, LF) at the start and at the end becomes one blank.
    static QString removeBetweenSpaceSaveOne(QStringView text);

    // Tags of `info` first ("[key:value]"), then "[mm:ss.xx]content" per line; an untimed line at
    // the time of the timed line before it (00:00.00 when none); word stamps are not written.
    static QString encodeLrcString(const QList<LyricSrcItemEntity_c> &lines, const LyricInfoMap_c &info);
    // The info every written file carries: {"offset": 0}.
    static LyricInfoMap_c defEncodeInfo();

    // "mm:ss.xx" (minutes may have more digits); "00:00.00" for 0, negatives and non-numbers.
    static QString formatLyricTimeStr(double seconds);

    // Shifts timed lines and their stamps by `seconds` in place, never below 0.
    static void offsetTime(QList<LyricSrcItemEntity_c> &lines, double seconds);

    // The display order: each line keyed by its time (an untimed line by the key of the line
    // before it), stable, keys under 1 ms apart equal. Exposed for the lyric editors.
    static void sortLines(QList<LyricSrcItemEntity_c> &lines);
};
