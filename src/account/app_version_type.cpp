#include "account/app_version_type.h"

using namespace Qt::StringLiterals;

QString MyAppVersionType_c::getSystemViewName(const QString &type)
{
    if (type == u"android")
        return u"安卓"_s;
    if (type == u"ios")
        return u"IPhone"_s;
    if (type == u"windows")
        return u"Windows"_s;
    if (type == u"macos")
        return u"Macos"_s;
    if (type == u"linux")
        return u"Linux"_s;
    return QString();
}

QString MyAppVersionType_c::getShowName(const QString &type, MyAppBranchType_e branch, QString &holder)
{
    const bool main = branch == MyAppBranchType_e::BMain;
    QString suffix;
    if (type == u"android") {
        if (main) {
            holder = u"• 系统要求：Android 5.0 及以上; "_s;
        } else if (branch == MyAppBranchType_e::BSPA4) {
            holder = u"• 系统要求：Android 4.1 及以上;\n• 当完整版闪退时可尝试该版本，但该分支已经很久没更新，非常不推荐使用\n• 为兼容安卓4.x，缺失了很多功能。"_s;
            suffix = u"泛支持版"_s;
        } else {
            holder = QString();
        }
    } else if (type == u"ios") {
        holder = main ? u"• 系统要求：arm64 IOS 12.1 及以上"_s : QString();
    } else if (type == u"windows") {
        holder = main ? u"• 系统要求：x64 windows 10 及以上"_s : QString();
    } else if (type == u"macos") {
        holder = main ? u"• 系统要求：arm64/x64 Macos11 或以上"_s : QString();
    } else if (type == u"linux") {
        holder = main ? u"• 系统要求：x64; 需要额外安装依赖库，请前往官网查看使用帮助"_s : QString();
    }
    return getSystemViewName(type) + u" "_s + suffix;
}

QString MyAppVersionType_c::platformPicture(const QString &type)
{
    if (type == u"android")
        return u":/account/images/android.svg"_s;
    if (type == u"ios" || type == u"macos")
        return u":/account/images/apple.svg"_s;
    if (type == u"windows")
        return u":/account/images/windows.svg"_s;
    if (type == u"linux")
        return u":/account/images/linux.svg"_s;
    return u":/shell/images/logo-full.svg"_s;
}
