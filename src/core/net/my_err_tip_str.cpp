/*
 * Turns answer codes into user messages. A lookup goes from the table's own row to the server's
 * tip, then to the row for -1, and mustGet() adds a last fallback.
 */
#include "core/net/my_err_tip_str.h"

using namespace Qt::StringLiterals;

MyErrTipStr_c::MyErrTipStr_c(bool doInit, QMap<int, QString> tip) : errTip(std::move(tip))
{
    if (!doInit)
        return;
    // Added after the caller's rows, so a default replaces a passed row of the same code.
    addAll({
        {-1, u"未知网络错误"_s},
        {403, u"请求被拒绝"_s},
        {404, u"请求不存在"_s},
        {500, u"服务错误"_s},
        {502, u"服务暂时不可用"_s},
        {503, u"服务正在维护中"_s},
        {4000, u"请登录账号"_s},
        {4001, u"权限不足"_s},
        {4003, u"请求被拒绝"_s},
        {4004, u"请求资源无法找到"_s},
        {4010, u"请求参数缺失"_s},
        {4011, u"请求参数错误"_s},
        {4012, u"已被删除"_s},
        {4013, u"请勿重复操作"_s},
        {4014, u"已被封禁"_s},
        {4015, u"违反限制条件"_s},
        {4016, u"访问太频繁"_s},
        {4017, u"访问次数太多"_s},
        {4018, u"验证失败"_s},
        {4019, u"您的信用评估较低，被拒绝"_s},
        {4020, u"不允许该操作"_s},
        {4021, u"已过期"_s},
        {4022, u"无效操作"_s},
        {4023, u"需要等待进一步操作"_s},
        {4024, u"该服务已调整，请更新Sonvia"_s},
        {5000, u"服务器错误，可能正在更新维护"_s},
        {5100, u"Sonvia之外的外部服务错误"_s},
        {6001, u"网络状态错误"_s},
        {7001, u"网络连接超时"_s},
        {7002, u"网络请求超时"_s},
        {7003, u"网络接收超时"_s},
    });
}

void MyErrTipStr_c::addAll(const QMap<int, QString> &rows)
{
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        errTip.insert(it.key(), it.value());
}

std::optional<QString> MyErrTipStr_c::get(int code) const
{
    const auto it = errTip.constFind(code);
    if (it == errTip.cend())
        return std::nullopt;
    return *it;
}

std::optional<QString> MyErrTipStr_c::tryGet(int code, const QString &tip) const
{
    if (auto row = get(code))
        return row;
    // Returned even when empty, so these codes never fall through to the -1 row.
    if (isServerTipCode(code))
        return tip;
    if (!tip.isEmpty())
        return tip;
    return get(-1);
}

QString MyErrTipStr_c::mustGet(int code, const QString &tip) const
{
    if (auto text = tryGet(code, tip))
        return *text;
    // Reached only without a -1 row and with an empty tip: on an empty table 4012 gives the update
    // text, -5 the empty string.
    return code > 0 ? u"未知错误，请更新Sonvia查看"_s : QString();
}

MyErrTipStr_c &MyErrTipStr_c::_instance()
{
    // One shared table, built on first use; a change through the reference is seen by every later
    // caller.
    static MyErrTipStr_c table(true);
    return table;
}
