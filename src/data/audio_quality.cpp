#include "data/audio_quality.h"

#include "core/media_src/my_src.h"
#include "data/src_infos.h"

#include <cstdlib>

using namespace Qt::StringLiterals;

int MyAudioQuality_c::toCode(MyAudioQuality_e q)
{
    switch (q) {
    case MyAudioQuality_e::Undefined: return 0;
    case MyAudioQuality_e::Lower: return 1;
    case MyAudioQuality_e::Standard: return 10;
    case MyAudioQuality_e::HQ: return 20;
    case MyAudioQuality_e::SQ: return 30;
    case MyAudioQuality_e::Hifi: return 40;
    case MyAudioQuality_e::Upper: return 100;
    }
    return 0;
}

std::optional<MyAudioQuality_e> MyAudioQuality_c::toEnum(qint64 code)
{
    switch (code) {
    case 0: return MyAudioQuality_e::Undefined;
    case 1: return MyAudioQuality_e::Lower;
    case 10: return MyAudioQuality_e::Standard;
    case 20: return MyAudioQuality_e::HQ;
    case 30: return MyAudioQuality_e::SQ;
    case 40: return MyAudioQuality_e::Hifi;
    case 100: return MyAudioQuality_e::Upper;
    default: return std::nullopt;
    }
}

QString MyAudioQuality_c::toName(MyAudioQuality_e q)
{
    switch (q) {
    case MyAudioQuality_e::Undefined: return u"undefined"_s;
    case MyAudioQuality_e::Lower: return u"lower"_s;
    case MyAudioQuality_e::Standard: return u"standard"_s;
    case MyAudioQuality_e::HQ: return u"hq"_s;
    case MyAudioQuality_e::SQ: return u"sq"_s;
    case MyAudioQuality_e::Hifi: return u"hires"_s;
    case MyAudioQuality_e::Upper: return u"upper"_s;
    }
    return {};
}

QString MyAudioQuality_c::toViewName(MyAudioQuality_e q)
{
    switch (q) {
    case MyAudioQuality_e::Undefined: return u"『未知』"_s;
    case MyAudioQuality_e::Lower: return u"最低"_s;
    case MyAudioQuality_e::Standard: return u"标准"_s;
    case MyAudioQuality_e::HQ: return u"HQ"_s;
    case MyAudioQuality_e::SQ: return u"SQ"_s;
    case MyAudioQuality_e::Hifi: return u"HiRes"_s;
    case MyAudioQuality_e::Upper: return u"最高"_s;
    }
    return {};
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
    const double r = double(sizeBits) / 1024.0 / (double(durationMs) / 1000.0);
    if (r >= 1411)
        return MyAudioQuality_e::Hifi;
    if (r > 320)
        return MyAudioQuality_e::SQ;
    if (r > 128)
        return MyAudioQuality_e::HQ;
    return MyAudioQuality_e::Standard;
}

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
            if (!best || d < bestDist || (d == bestDist && c > bestCode)) {
                best = &s;
                bestDist = d;
                bestCode = c;
            }
        }
        return best ? best : pick;
    }
    }
}

const MySrc_c *MyVideoQuality_c::switchQuality(const QList<MySrc_c> &sources)
{
    if (sources.isEmpty())
        return nullptr;
    const MySrc_c *pick = &sources.first();
    auto rate = [](const MySrc_c &s) {
        auto *i = s.infoAs<SongVideoSrcInfo_c>();
        return i && i->bitrate ? *i->bitrate : 0.0;
    };
    for (const MySrc_c &s : sources)
        if (rate(s) > rate(*pick))
            pick = &s;
    return pick;
}
