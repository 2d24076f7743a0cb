/*
 * Turns stamping presses into line and word times, and holds the small number and text rules
 * around them. The functions keep no state of their own: the caller owns the lines, the line index
 * and the word cursor, and insertTime changes them through references. A word press fixes the time
 * of the open stamp and opens the next one, so the last stamp of an unfinished line carries a
 * provisional time. Positions come in as milliseconds and are stored as seconds.
 */
#include "lyricstore/lyric_src_edit_stamp.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

bool stampIsAsciiAlnum(QChar ch)
{
    const char16_t u = ch.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

// The gap between 0x2F and 0x3B holds the digits, which stampIsAsciiAlnum covers, and the colon,
// which ends a run. The space is left out too; insertTime skips it after the run.
bool stampIsWordPunct(char16_t u)
{
    if ((u >= 0x21 && u <= 0x2F) || (u >= 0x3B && u <= 0x40) || (u >= 0x5B && u <= 0x60) || (u >= 0x7B && u <= 0x7E))
        return true;
    switch (u) {
    case 0xFF08: case 0xFF09: case 0x3010: case 0x3011: case 0x300A: case 0x300B: case 0xFF1F:
    case 0xFF01: case 0xFF0C: case 0x3002: case 0xFF1B: case 0x201C: case 0x2018:
        return true;
    default:
        return false;
    }
}

bool stampJoinsRun(QChar ch) { return stampIsAsciiAlnum(ch) || stampIsWordPunct(ch.unicode()); }

double stampSeconds(qint64 ms) { return double(ms) / 1000.0; }

} // namespace

bool LyricSrcEditStamp_c::isWord(QStringView c)
{
    if (c.isEmpty())
        return false;
    // Only the first code unit is tested, so a longer text starting with a letter passes, while
    // punctuation must stand alone.
    if (stampIsAsciiAlnum(c.front()))
        return true;
    return c.size() == 1 && stampIsWordPunct(c.front().unicode());
}

LyricStampOutcome_c LyricSrcEditStamp_c::insertTime(QList<LyricSrcItemEntity_c> &lines, int &lineIndex, int &wordIndex,
                                                    qint64 positionMs, qint64 durationMs, LyricStampFlags_c flags)
{
    LyricStampOutcome_c out;
    if (lineIndex < 0)
        lineIndex = 0;
    const int a = lineIndex;
    if (a >= lines.size() || durationMs == 0)
        return out;
    LyricSrcItemEntity_c &line = lines[a];
    out.stamped = true;
    // This flag wins over isWordTime. The first line has no predecessor and gets 0.
    if (flags.isLastLineTime) {
        line.time = a == 0 ? 0.0 : lines[a - 1].time;
        line.timelist.clear();
        out.finished = true;
        return out;
    }
    const double x = stampSeconds(positionMs);
    const QString &content = line.content;
    const int n = int(content.size());
    if (!flags.isWordTime || n == 0) {
        line.time = x;
        line.timelist.clear();
        out.finished = true;
        return out;
    }
    QList<LyricSrcTime_c> &stamps = line.timelist;
    int c = wordIndex;
    // Out of range, more stamps than the text can hold, or no open stamp to re-time: start over.
    if (c < 0 || c > n || stamps.size() > n + 1 || (c > 0 && stamps.isEmpty()))
        c = 0;
    // The first stamp sits at character 0 and shares its time with the line. For "hi 世", presses
    // at 1.0, 1.4 and 2.0 s leave the stamps (1.0, 0), (1.4, 3) and (2.0, 4).
    if (c == 0) {
        stamps.clear();
        stamps.append(LyricSrcTime_c(0, 0));
        line.time = x;
    }
    stamps.last().time = x;
    int i = c + 1;
    // A character outside the basic plane is one word; its two code units stay together.
    if (c < n && content[c].isHighSurrogate() && i < n && content[i].isLowSurrogate())
        ++i;
    else if (c < n && isWord(QStringView(content).mid(c, 1)))
        while (i < n && stampJoinsRun(content[i]))
            ++i;
    while (i < n && content[i] == u' ')
        ++i;
    // Only a cursor already at n gets past n, so a line takes one press more than it has words;
    // that last press times the end of the text.
    if (i > n) {
        wordIndex = 0;
        out.finished = true;
    } else {
        stamps.append(LyricSrcTime_c(x, i));
        wordIndex = i;
    }
    out.wordPositionMs = qint64(std::trunc((stamps.last().time + 0.1) * 1000.0));
    return out;
}

qint64 LyricSrcEditStamp_c::previewMs(const LyricSrcItemEntity_c *line)
{
    if (!line || line->timelist.size() < 2)
        return 0;
    return qint64(std::trunc(line->timelist.last().time * 1000.0));
}

// The remainder of a negative value is negative, hence the second step: -250 gives 750. So v -
// msPart(v) is the whole second at or below v, which the steps below build on.
qint64 LyricSrcEditStamp_c::msPart(qint64 v) { return ((v % 1000) + 1000) % 1000; }

qint64 LyricSrcEditStamp_c::minus100(qint64 v)
{
    // 1250 becomes 1150, but 1050 stops at 1000.
    const qint64 ms = msPart(v);
    return ms < 100 ? v - ms : v - 100;
}

qint64 LyricSrcEditStamp_c::plus100(qint64 v)
{
    // 1250 becomes 1350, but 1950 stops at 1999.
    const qint64 ms = msPart(v);
    return ms + 100 > 999 ? v - ms + 999 : v + 100;
}

qint64 LyricSrcEditStamp_c::withMs(qint64 v, qint64 ms) { return v - msPart(v) + ms; }

qint64 LyricSrcEditStamp_c::withPickerSeconds(qint64 v, qint64 seconds) { return seconds * 1000 + msPart(v); }

std::optional<qint64> LyricSrcEditStamp_c::parseMs(const QString &text)
{
    static const QRegularExpression digits(u"^[0-9]{1,3}$"_s);
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    return t.toLongLong();
}

double LyricSrcEditStamp_c::nextSpeed(double speed)
{
    // The steps must stay ascending, as the first larger one is taken. A speed between steps joins
    // the cycle: 1.2 gives 1.5.
    for (double step : {0.5, 0.75, 1.0, 1.5, 2.0})
        if (speed < step)
            return step;
    return 0.5;
}

QString LyricSrcEditStamp_c::speedText(double speed) { return u"x "_s + QString::number(speed, 'f', 2); }

QString LyricSrcEditStamp_c::downloadName(const QString &name, const QString &artist)
{
    static const QRegularExpression removed(uR"([*?:"<>|./\\])"_s);
    static const QRegularExpression blanks(u"\\s+"_s);
    QString out = artist.isEmpty() ? name : name + u'-' + artist;
    // Removing comes before joining the blanks: "a / b" becomes "a_b", where the other order would
    // give "a__b".
    out.remove(removed);
    out.replace(blanks, u"_"_s);
    return out;
}

QString LyricSrcEditStamp_c::pasteLabel(const QString &clipboard)
{
    // The cut moves back by one rather than split a surrogate pair. White space goes after the
    // cut, so the label can show fewer than 10 characters.
    qsizetype cut = std::min<qsizetype>(10, clipboard.size());
    if (cut > 0 && cut < clipboard.size() && clipboard[cut - 1].isHighSurrogate())
        --cut;
    QString head = clipboard.left(cut);
    static const QRegularExpression blanks(u"\\s+"_s);
    head.remove(blanks);
    return u"粘贴: "_s + head + u"..."_s;
}

bool LyricSrcEditStamp_c::isMultiLine(const QString &text)
{
    return !text.isEmpty() && (text.contains(u'\n') || text.contains(u'\r'));
}

QString LyricSrcEditStamp_c::offsetDirection(qint64 ms)
{
    if (ms > 0)
        return u"延后"_s;
    if (ms < 0)
        return u"提前"_s;
    return QString();
}

QString LyricSrcEditStamp_c::offsetValueText(qint64 ms) { return QString::number(ms).rightJustified(10, u' ') + u" 毫秒"_s; }
