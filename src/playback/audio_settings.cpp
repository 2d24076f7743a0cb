/*
 * Converts stored playback settings to typed values and back. Input that does not fit never
 * reaches the caller as a value: a bad enum code gives nothing, and a bad video configuration
 * gives one without a fit.
 */
#include "playback/audio_settings.h"

#include "core/checked_number.h"
#include "core/logger.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {
// Codes start at 1 and members at 0: with a count of 3, code 3 gives member 2, while 0 and 4 give
// nothing. `count` must match the members of E, since the cast checks nothing.
template<typename E>
std::optional<E> codeToEnum(qint64 code, int count)
{
    if (code < 1 || code > count)
        return std::nullopt;
    return E(code - 1);
}
} // namespace

std::optional<MyAutoFullScreen_e> MyAutoFullScreen_c::toEnum(qint64 code)
{
    return codeToEnum<MyAutoFullScreen_e>(code, 3);
}

QString MyAutoFullScreen_c::toName(MyAutoFullScreen_e v)
{
    switch (v) {
    case MyAutoFullScreen_e::Never:
        return u"从不"_s;
    case MyAutoFullScreen_e::Awaly:
        return u"总是"_s;
    case MyAutoFullScreen_e::WhenFullScreen:
        return u"全屏时"_s;
    }
    return {};
}

std::optional<MyAudioGainSendType_e> MyAudioGainSendType_c::toEnum(qint64 code)
{
    return codeToEnum<MyAudioGainSendType_e>(code, 4);
}

std::optional<MyAudioGainSendBehavior_e> MyAudioGainSendBehavior_c::toEnum(qint64 code)
{
    return codeToEnum<MyAudioGainSendBehavior_e>(code, 3);
}

QString SnvVideoConfig_c::toJsonStr() const
{
    QJsonObject o;
    if (fit)
        o.insert(u"fit"_s, *fit);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

SnvVideoConfig_c SnvVideoConfig_c::fromJsonStr(const QString &text)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    // A JSON array parses without error but is no object, hence the separate message.
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        static Loggerzq log(u"PlaylistStore"_s);
        log.severe(LogzqItem("SnvVideoConfig_c.fromJsonStr",
                             QStringList{err.error != QJsonParseError::NoError ? err.errorString() : u"not an object"_s, text}));
        return {};
    }
    SnvVideoConfig_c c;
    const QJsonValue v = doc.object().value(u"fit"_s);
    // Only a JSON number is considered, so {"fit": "2"} leaves the fit unset, without a log entry.
    if (v.isDouble()) {
        if (const auto fit = SnvCheckedNumber_c::exactInt(v.toDouble(), 0, 6))
            c.fit = int(*fit);
    }
    return c;
}
