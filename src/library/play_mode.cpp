/*
 * Maps the option enums to the integer codes kept in their settings rows and back, and supplies
 * the texts shown for them. Reading a code can fail and then answers nothing, so a caller can keep
 * its present value, while writing yields a code for any member. The remembered list position
 * takes the same two-way path through a small JSON object.
 */
#include "library/play_mode.h"

#include "core/i18n/snv_langs.h"

using namespace Qt::StringLiterals;

// The codes do not follow the declared order: Only is declared second but stored as 3, so a cast
// in place of this table would swap it with RealRand.
std::optional<MyPlayMode_e> MyPlayMode_c::toEnum(qint64 code)
{
    switch (code) {
    case 1: return MyPlayMode_e::Order;
    case 3: return MyPlayMode_e::Only;
    case 2: return MyPlayMode_e::RealRand;
    case 4: return MyPlayMode_e::SimulateRand;
    case 5: return MyPlayMode_e::SimulateRandReflush;
    default: return std::nullopt;
    }
}

int MyPlayMode_c::toCode(MyPlayMode_e mode)
{
    switch (mode) {
    case MyPlayMode_e::Order: return 1;
    case MyPlayMode_e::Only: return 3;
    case MyPlayMode_e::RealRand: return 2;
    case MyPlayMode_e::SimulateRand: return 4;
    case MyPlayMode_e::SimulateRandReflush: return 5;
    }
    return 1;
}

QString MyPlayMode_c::toName(MyPlayMode_e mode)
{
    // Indexed by the enum's position, not by its stored code: RealRand is code 2 and also
    // names[2], but Only is code 3 and names[1]. A reordered or added member needs the same change
    // here.
    static const char *names[] = {"Order", "Only", "RealRand", "SimulateRand", "SimulateRandReflush"};
    return SnvTranslationExtension::xtr(u"labelText_playback_playmode_"_s + QString::fromLatin1(names[int(mode)]));
}

QString MyPlayMode_c::toDepict(MyPlayMode_e mode)
{
    switch (mode) {
    case MyPlayMode_e::Order: return QString();
    case MyPlayMode_e::Only: return u"• 自动单曲循环播放，当点击切换上下曲时按顺序播放切换"_s;
    case MyPlayMode_e::RealRand: return u"• 切换歌曲时随机定位"_s;
    case MyPlayMode_e::SimulateRand: return u"• 点击歌单时将歌曲列表随机排序后加入播放列表，然后按顺序循环播放"_s;
    case MyPlayMode_e::SimulateRandReflush:
        return u"• 点击歌单时将歌曲列表随机排序后加入播放列表，然后按顺序循环播放。\n• 每次播放完播放列表后重新随机排序"_s;
    }
    return QString();
}


std::optional<SonglistAutoScrollType_e> SonglistAutoScrollType_c::toEnum(qint64 code)
{
    if (code == 1)
        return SonglistAutoScrollType_e::None;
    // Both codes read as Songsid, but toCode writes 3, so a stored 2 becomes 3 at the next save.
    if (code == 2 || code == 3)
        return SonglistAutoScrollType_e::Songsid;
    return std::nullopt;
}

int SonglistAutoScrollType_c::toCode(SonglistAutoScrollType_e v)
{
    return v == SonglistAutoScrollType_e::None ? 1 : 3;
}

QString SonglistAutoScrollType_c::toName(SonglistAutoScrollType_e v)
{
    return v == SonglistAutoScrollType_e::None ? u"不记录"_s : u"最后播放的歌曲"_s;
}

QString SonglistAutoScrollType_c::toDepict(SonglistAutoScrollType_e v)
{
    if (v == SonglistAutoScrollType_e::None)
        return QString();
    return u"• 记录每个歌单最后播放歌曲和播放进度，下一次进入歌单时，将会弹出提示。\n"
           "• 并且点击歌曲列表左上角的 播放按钮 时，将会播放这首歌曲。\n"
           "• 开启会小幅增加性能负担"_s;
}

QJsonObject SonglistItemScrollPostion_c::toJson() const
{
    return QJsonObject{{u"sid"_s, sid}, {u"current"_s, current}};
}

SonglistItemScrollPostion_c SonglistItemScrollPostion_c::fromJson(const QJsonObject &obj)
{
    SonglistItemScrollPostion_c p;
    const QJsonValue sid = obj.value(u"sid"_s);
    // A missing or non-numeric field keeps the default from the struct. A fractional number such
    // as 1.5 takes the fallback passed to toInteger, here -1.
    if (sid.isDouble())
        p.sid = sid.toInteger(-1);
    const QJsonValue cur = obj.value(u"current"_s);
    if (cur.isDouble())
        p.current = cur.toInteger(0);
    return p;
}
