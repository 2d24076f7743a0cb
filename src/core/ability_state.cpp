/*
 * Turns a stored code into the zero-based enum by subtracting one, so 2 gives Enable, and an enum
 * value into its Chinese label.
 */
#include "core/ability_state.h"

using namespace Qt::StringLiterals;

std::optional<MyAbilityState_e> MyAbilityState_c::toEnum(std::optional<qint64> code)
{
    if (code && *code >= 1 && *code <= 3)
        return MyAbilityState_e(*code - 1);
    return std::nullopt;
}

QString MyAbilityState_c::toName(MyAbilityState_e e)
{
    switch (e) {
    case MyAbilityState_e::Auto: return u"自动"_s;
    case MyAbilityState_e::Enable: return u"开启"_s;
    case MyAbilityState_e::Disable: return u"关闭"_s;
    }
    return {};
}
