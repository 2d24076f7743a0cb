/*
 * Translates list layouts to and from their integer codes and supplies the Chinese title and
 * description shown for each.
 */
#include "kit/list/list_types.h"

using namespace Qt::StringLiterals;

std::optional<MyListLayoutType_e> MyListLayoutType_c::toEnum(std::optional<int> code)
{
    // No code and an unknown code both give nullopt instead of Auto, so the caller chooses the
    // fallback and must check before dereferencing.
    if (!code)
        return std::nullopt;
    switch (*code) {
    case 1: return MyListLayoutType_e::Auto;
    case 10: return MyListLayoutType_e::ListBox;
    case 20: return MyListLayoutType_e::GridBox;
    case 30: return MyListLayoutType_e::MultiListBox;
    default: return std::nullopt;
    }
}

// Has to mirror toEnum: GridBox gives 20, and toEnum(20) gives GridBox again. A new layout needs a
// case in both switches, or its code will not survive the round trip.
int MyListLayoutType_c::toCode(MyListLayoutType_e e)
{
    switch (e) {
    case MyListLayoutType_e::Auto: return 1;
    case MyListLayoutType_e::ListBox: return 10;
    case MyListLayoutType_e::GridBox: return 20;
    case MyListLayoutType_e::MultiListBox: return 30;
    }
    // Reached just by a value outside the enumerators, which is then coded as Auto.
    return 1;
}

QString MyListLayoutType_c::toName(MyListLayoutType_e e)
{
    switch (e) {
    case MyListLayoutType_e::Auto: return u"自动"_s;
    case MyListLayoutType_e::ListBox: return u"列表"_s;
    case MyListLayoutType_e::GridBox: return u"网格"_s;
    case MyListLayoutType_e::MultiListBox: return u"多列列表"_s;
    }
    return {};
}

QString MyListLayoutType_c::toDepict(MyListLayoutType_e e)
{
    switch (e) {
    case MyListLayoutType_e::Auto:
        return u"• 屏幕宽高比例接近手机时使用列表布局\n• 接近平板或横屏时使用网格布局\n• 若高度不足则优先使用多列列表代替网格布局"_s;
    case MyListLayoutType_e::ListBox: return u"• 显示图片时优先使用缩略图，这可以大幅降低图片内存占用到1/10左右"_s;
    case MyListLayoutType_e::GridBox: return u"• 显示图片时优先使用原图，这会占用更多内存"_s;
    case MyListLayoutType_e::MultiListBox:
        return u"• 根据宽度自动生成多个列表\n• 和列表一样，显示图片时优先使用缩略图，这可以大幅降低图片内存占用到1/10左右"_s;
    }
    return {};
}
