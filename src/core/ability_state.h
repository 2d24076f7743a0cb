#pragma once
// A three-way ability setting: stored Auto 1, Enable 2, Disable 3.

#include <QString>

#include <optional>

enum class MyAbilityState_e { Auto, Enable, Disable };

class MyAbilityState_c
{
public:
    static int toCode(MyAbilityState_e e) { return int(e) + 1; }
    // Nothing for codes outside 1..3.
    static std::optional<MyAbilityState_e> toEnum(std::optional<qint64> code);
    static QString toName(MyAbilityState_e e);
};
