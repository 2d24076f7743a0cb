/*
 * Turns typed setting values into row text and starts their writes in the background. A write
 * passes through startWrite(), where an empty optional stands for deleting the row.
 */
#include "playback/settings_rows.h"

#include "core/system/app_hooks.h"

using namespace Qt::StringLiterals;

namespace {
// Starts the write; the setters never wait for it.
void startWrite(int key, std::optional<QString> text)
{
    // Key and text are parameters, not captures: the coroutine frame keeps its own copies, while
    // captures would die with the lambda at the end of this statement.
    auto task = [](int key, std::optional<QString> text) -> QCoro::Task<void> {
        co_await AppHooks_c::current().writeSettingRow(key, std::move(text));
    }(key, std::move(text));
    Q_UNUSED(task);
}
} // namespace

QString SrcSettings_c::realText(double value)
{
    // The text always shows that it is a real number: 1 becomes "1.0", while 1.25 and 1e+20 stay
    // as they are.
    QString s = QString::number(value, 'g', 15);
    if (!s.contains(u'.') && !s.contains(u'e') && !s.contains(u"inf"_s) && !s.contains(u"nan"_s))
        s += u".0"_s;
    return s;
}

void SrcSettings_c::write(int key, double value, double defaultValue)
{
    startWrite(key, value == defaultValue ? std::nullopt : std::optional<QString>(realText(value)));
}

void SrcSettings_c::writeBool(int key, bool value, std::optional<bool> deleteAt)
{
    // Without deleteAt the row is kept at either value.
    startWrite(key, deleteAt && *deleteAt == value ? std::nullopt
                                                    : std::optional<QString>(value ? u"true"_s : u"false"_s));
}

void SrcSettings_c::writeInt(int key, qint64 value, std::optional<qint64> deleteAt)
{
    startWrite(key, deleteAt && *deleteAt == value ? std::nullopt : std::optional<QString>(QString::number(value)));
}

void SrcSettings_c::writeText(int key, std::optional<QString> text)
{
    startWrite(key, std::move(text));
}

QCoro::Task<std::optional<QString>> SrcSettings_c::read(int key)
{
    co_return co_await AppHooks_c::current().readSettingRow(key);
}
