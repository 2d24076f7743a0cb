#include "playback/play_enums.h"

using namespace Qt::StringLiterals;

QString toLogText(SnvPlayState_e v)
{
    static const char *names[] = {"Completed", "Play", "Pause", "Stop"};
    return u"SnvPlayState_e."_s + QString::fromLatin1(names[int(v)]);
}

QString toLogText(MyMediaSrcType_e v)
{
    static const char *names[] = {"None", "OnlyAudio", "Video"};
    return u"MyMediaSrcType_e."_s + QString::fromLatin1(names[int(v)]);
}

QString toLogText(MyMediaBaseLib_e)
{
    return u"MyMediaBaseLib_e.Mpvlink"_s;
}
