/*
 * Maps four theme-related enums to integer codes and back, and to labels or qualified names.
 * toCode and toEnum belong together: a code changed in one must change in the other, or stored
 * values no longer read back. toEnum answers unknown codes with none and leaves the fallback to
 * the caller. The functions share no state and can be called in any order.
 */
#include "kit/theme_enums.h"

using namespace Qt::StringLiterals;

std::optional<MyThemeIndex_e> MyThemeIndex_c::toEnum(std::optional<int> code)
{
    // An empty optional never equals an int, so an absent code fails both tests and ends as none.
    if (code == 0)
        return MyThemeIndex_e::tavrelLight;
    if (code == 1)
        return MyThemeIndex_e::tavrelNight;
    return std::nullopt;
}

std::optional<int> MyThemeIndex_c::toCode(MyThemeIndex_e e)
{
    switch (e) {
    case MyThemeIndex_e::tavrelLight: return 0;
    case MyThemeIndex_e::tavrelNight: return 1;
    case MyThemeIndex_e::None: break;
    }
    return std::nullopt;
}

QString MyThemeIndex_c::toText(MyThemeIndex_e e)
{
    // Indexed by int(e), so the order must follow the enum's declaration: tavrelLight is 1 and
    // picks the second entry. The other toText tables rely on the same match.
    static const char16_t *n[] = {u"None", u"tavrelLight", u"tavrelNight"};
    return u"MyThemeIndex_e."_s + QString::fromUtf16(n[int(e)]);
}

// The code is the declaration position plus one: Light is 0 and gives 1, followTime is 3 and gives
// 4. Reordering the enum would change what stored codes mean.
int MyThemeUseModel_c::toCode(MyThemeUseModel_e e) { return int(e) + 1; }

std::optional<MyThemeUseModel_e> MyThemeUseModel_c::toEnum(std::optional<int> code)
{
    // The range test comes before the cast, so 0 or 5 gives none rather than a value outside the
    // enumerators.
    if (code && *code >= 1 && *code <= 4)
        return MyThemeUseModel_e(*code - 1);
    return std::nullopt;
}

QString MyThemeUseModel_c::toName(MyThemeUseModel_e e)
{
    switch (e) {
    case MyThemeUseModel_e::Light: return u"固定白昼"_s;
    case MyThemeUseModel_e::Night: return u"固定夜间"_s;
    case MyThemeUseModel_e::followSystem: return u"跟随系统"_s;
    case MyThemeUseModel_e::followTime: return u"跟随时间"_s;
    }
    return {};
}

QString MyThemeUseModel_c::toText(MyThemeUseModel_e e)
{
    static const char16_t *n[] = {u"Light", u"Night", u"followSystem", u"followTime"};
    return u"MyThemeUseModel_e."_s + QString::fromUtf16(n[int(e)]);
}

int MyAnimatedLevel_c::toCode(MyAnimatedLevel_e e)
{
    switch (e) {
    // toEnum has no case for -1, so Undefined does not survive a round trip: it reads back as
    // none.
    case MyAnimatedLevel_e::Undefined: return -1;
    case MyAnimatedLevel_e::Disable: return 10;
    case MyAnimatedLevel_e::Low: return 20;
    case MyAnimatedLevel_e::Medium: return 30;
    case MyAnimatedLevel_e::High: return 40;
    case MyAnimatedLevel_e::Max: return 50;
    }
    return -1;
}

std::optional<MyAnimatedLevel_e> MyAnimatedLevel_c::toEnum(std::optional<int> code)
{
    if (!code)
        return std::nullopt;
    switch (*code) {
    case 10: return MyAnimatedLevel_e::Disable;
    case 20: return MyAnimatedLevel_e::Low;
    case 30: return MyAnimatedLevel_e::Medium;
    case 40: return MyAnimatedLevel_e::High;
    case 50: return MyAnimatedLevel_e::Max;
    default: return std::nullopt;
    }
}

QString MyAnimatedLevel_c::toText(MyAnimatedLevel_e e)
{
    static const char16_t *n[] = {u"Undefined", u"Disable", u"Low", u"Medium", u"High", u"Max"};
    return u"MyAnimatedLevel_e."_s + QString::fromUtf16(n[int(e)]);
}

int MyImmersionModel_c::toCode(MyImmersionModel_e e)
{
    switch (e) {
    // These codes do not follow declaration order (OnlyHide is 0 but maps to 3), so a cast with an
    // offset would not work here.
    case MyImmersionModel_e::OnlyHide: return 3;
    case MyImmersionModel_e::HideAndLock: return 4;
    case MyImmersionModel_e::Disable: return 2;
    }
    return 3;
}

std::optional<MyImmersionModel_e> MyImmersionModel_c::toEnum(std::optional<int> code)
{
    if (code == 3)
        return MyImmersionModel_e::OnlyHide;
    if (code == 4)
        return MyImmersionModel_e::HideAndLock;
    if (code == 2)
        return MyImmersionModel_e::Disable;
    return std::nullopt;
}

QString MyImmersionModel_c::toName(MyImmersionModel_e e)
{
    switch (e) {
    case MyImmersionModel_e::OnlyHide: return u"隐藏"_s;
    case MyImmersionModel_e::HideAndLock: return u"隐藏并锁定"_s;
    case MyImmersionModel_e::Disable: return u"关闭"_s;
    }
    return {};
}

QString MyImmersionModel_c::toDepict(MyImmersionModel_e e)
{
    switch (e) {
    case MyImmersionModel_e::OnlyHide: return u"播放页面一段时间不操作后隐藏部分按钮。"_s;
    case MyImmersionModel_e::HideAndLock:
        return u"• 播放页面一段时间不操作后隐藏部分按钮。\n• 并锁定播放页面底部控制栏，上拉页面后显示。\n• 使用鼠标时效果等同『隐藏』"_s;
    case MyImmersionModel_e::Disable: return QString();
    }
    return {};
}

QString MyImmersionModel_c::toText(MyImmersionModel_e e)
{
    static const char16_t *n[] = {u"OnlyHide", u"HideAndLock", u"Disable"};
    return u"MyImmersionModel_e."_s + QString::fromUtf16(n[int(e)]);
}
