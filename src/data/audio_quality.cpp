/*
 * Ties quality levels to codes and names through one table, estimates a level from size and
 * length, and picks one source out of a list. Levels are compared through their codes, not their
 * enum positions. Both pickers return a pointer into the caller's list, so it is good only while
 * that list lives and is not changed.
 */
#include "data/audio_quality.h"

#include "core/media_src/my_src.h"
#include "data/src_infos.h"

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Each level: its stored code, its key word and its display name.
struct AudioQualityRow_c
{
    MyAudioQuality_e quality;
    int code;
    const char16_t *name;
    const char16_t *viewName;
};

// Codes must stay unique, since toEnum returns the first row that matches, and must rise with
// quality, since compareTo and switchQuality do arithmetic on them. The gaps count too: they are
// the distances by which the closest level is chosen.
constexpr AudioQualityRow_c audioQualityRows[] = {
    {MyAudioQuality_e::Undefined, 0, u"undefined", u"『未知』"},
    {MyAudioQuality_e::Lower, 1, u"lower", u"最低"},
    {MyAudioQuality_e::Standard, 10, u"standard", u"标准"},
    {MyAudioQuality_e::HQ, 20, u"hq", u"HQ"},
    {MyAudioQuality_e::SQ, 30, u"sq", u"SQ"},
    {MyAudioQuality_e::Hifi, 40, u"hires", u"HiRes"},
    {MyAudioQuality_e::Upper, 100, u"upper", u"最高"},
};

// Gives nullptr for a value outside the table; the callers turn that into code 0 or an empty
// string.
const AudioQualityRow_c *audioQualityRow(MyAudioQuality_e q)
{
    for (const AudioQualityRow_c &row : audioQualityRows)
        if (row.quality == q)
            return &row;
    return nullptr;
}

} // namespace

int MyAudioQuality_c::toCode(MyAudioQuality_e q)
{
    const AudioQualityRow_c *row = audioQualityRow(q);
    return row ? row->code : 0;
}

// Exact matches only: 15 gives nothing, while 0 gives Undefined, which is a value and not nothing.
std::optional<MyAudioQuality_e> MyAudioQuality_c::toEnum(qint64 code)
{
    for (const AudioQualityRow_c &row : audioQualityRows)
        if (row.code == code)
            return row.quality;
    return std::nullopt;
}

QString MyAudioQuality_c::toName(MyAudioQuality_e q)
{
    const AudioQualityRow_c *row = audioQualityRow(q);
    return row ? QString::fromUtf16(row->name) : QString();
}

QString MyAudioQuality_c::toViewName(MyAudioQuality_e q)
{
    const AudioQualityRow_c *row = audioQualityRow(q);
    return row ? QString::fromUtf16(row->viewName) : QString();
}

int MyAudioQuality_c::compareTo(MyAudioQuality_e a, MyAudioQuality_e b)
{
    if (a == b)
        return 0;
    return toCode(a) - toCode(b);
}

MyAudioQuality_e MyAudioQuality_c::getQuality_bySizeDur(qint64 sizeBits, qint64 durationMs)
{
    if (sizeBits < 1 || durationMs < 1)
        return MyAudioQuality_e::Undefined;
    // Kilobits per second, with 1024 bits to the kilobit: 1411200 bits in 1000 ms give 1378.125,
    // which is below 1411 and so SQ. Exactly 320 is still HQ and exactly 128 still Standard.
    const double r = double(sizeBits) / 1024.0 / (double(durationMs) / 1000.0);
    if (r >= 1411)
        return MyAudioQuality_e::Hifi;
    if (r > 320)
        return MyAudioQuality_e::SQ;
    if (r > 128)
        return MyAudioQuality_e::HQ;
    return MyAudioQuality_e::Standard;
}

// A source without audio info counts as 0, the same as one whose level is Undefined.
static int qualityCode(const MySrc_c &s)
{
    if (auto *i = s.infoAs<SongAudioSrcInfo_c>())
        return MyAudioQuality_c::toCode(i->quality);
    return 0;
}

const MySrc_c *MyAudioQuality_c::switchQuality(MyAudioQuality_e wanted, const QList<MySrc_c> &sources)
{
    if (sources.isEmpty())
        return nullptr;
    if (sources.size() == 1)
        return &sources.first();
    const MySrc_c *pick = &sources.first();
    switch (wanted) {
    case MyAudioQuality_e::Undefined:
        return pick;
    case MyAudioQuality_e::Upper:
        // The strict comparison keeps the earliest source among equals.
        for (const MySrc_c &s : sources)
            if (qualityCode(s) > qualityCode(*pick))
                pick = &s;
        return pick;
    case MyAudioQuality_e::Lower:
        for (const MySrc_c &s : sources)
            if (qualityCode(s) < qualityCode(*pick))
                pick = &s;
        return pick;
    default: {
        // The wanted level, else the closest known level (the higher one on a tie).
        const int want = toCode(wanted);
        const MySrc_c *best = nullptr;
        int bestDist = 0;
        int bestCode = 0;
        for (const MySrc_c &s : sources) {
            const int c = qualityCode(s);
            if (c == 0)
                continue;
            const int d = std::abs(c - want);
            // With HQ (20) wanted and Standard (10) and SQ (30) on offer, both are 10 away and SQ
            // wins by its higher code, whichever comes first. Equal codes leave the earlier source
            // in place.
            if (!best || d < bestDist || (d == bestDist && c > bestCode)) {
                best = &s;
                bestDist = d;
                bestCode = c;
            }
        }
        // No source had a level, so the first one is taken.
        return best ? best : pick;
    }
    }
}

const MySrc_c *MyVideoQuality_c::switchQuality(const QList<MySrc_c> &sources)
{
    if (sources.isEmpty())
        return nullptr;
    const MySrc_c *pick = &sources.first();
    // A source without video info, or without a bit rate in it, reads as 0.0 and loses to any
    // positive rate.
    auto rate = [](const MySrc_c &s) {
        auto *i = s.infoAs<SongVideoSrcInfo_c>();
        return i && i->bitrate ? *i->bitrate : 0.0;
    };
    for (const MySrc_c &s : sources)
        if (rate(s) > rate(*pick))
            pick = &s;
    return pick;
}
