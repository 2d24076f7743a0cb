#pragma once
// Enumerations of the theme store with their stored codes and labels.

#include <QString>

#include <optional>

enum class MyThemeIndex_e { None, tavrelLight, tavrelNight };
class MyThemeIndex_c
{
public:
    // 0 tavrelLight, 1 tavrelNight; other codes read as none.
    static std::optional<MyThemeIndex_e> toEnum(std::optional<int> code);
    static std::optional<int> toCode(MyThemeIndex_e e); // none for None
    static QString toText(MyThemeIndex_e e); // "MyThemeIndex_e.tavrelLight"
};

enum class MyThemeUseModel_e { Light, Night, followSystem, followTime };
class MyThemeUseModel_c
{
public:
    static int toCode(MyThemeUseModel_e e); // 1..4
    static std::optional<MyThemeUseModel_e> toEnum(std::optional<int> code);
    static QString toName(MyThemeUseModel_e e);
    static QString toText(MyThemeUseModel_e e);
};

// Declaration order matters: a level "allows" every level declared before it.
enum class MyAnimatedLevel_e { Undefined, Disable, Low, Medium, High, Max };
class MyAnimatedLevel_c
{
public:
    static int toCode(MyAnimatedLevel_e e); // Disable 10 ... Max 50, Undefined -1
    // Codes 10..50 only; anything else is none (the level stays unchanged).
    static std::optional<MyAnimatedLevel_e> toEnum(std::optional<int> code);
    static QString toText(MyAnimatedLevel_e e);
};

enum class MyAnimationUseType_e { Disable, Auto };

enum class MyImmersionModel_e { OnlyHide, HideAndLock, Disable };
class MyImmersionModel_c
{
public:
    static int toCode(MyImmersionModel_e e); // 3, 4, 2
    static std::optional<MyImmersionModel_e> toEnum(std::optional<int> code);
    static QString toName(MyImmersionModel_e e);
    static QString toDepict(MyImmersionModel_e e);
    static QString toText(MyImmersionModel_e e);
};
