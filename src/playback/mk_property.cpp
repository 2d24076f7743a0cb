#include "playback/mk_property.h"

#include <QStringList>

using namespace Qt::StringLiterals;

void MyMKProperty_c::set(const QString &name, const QString &text)
{
    for (auto &entry : m_entries) {
        if (entry.first == name) {
            entry.second = text;
            return;
        }
    }
    m_entries.append({name, text});
}

void MyMKProperty_c::remove(const QString &name)
{
    m_entries.removeIf([&](const auto &e) { return e.first == name; });
}

std::optional<QString> MyMKProperty_c::get(const QString &name) const
{
    for (const auto &entry : m_entries)
        if (entry.first == name)
            return entry.second;
    return std::nullopt;
}

QStringList MyMKProperty_c::names() const
{
    QStringList out;
    for (const auto &entry : m_entries)
        out << entry.first;
    return out;
}

QString MyMKProperty_c::toChainText() const
{
    QStringList parts;
    for (const auto &entry : m_entries)
        if (!entry.second.isEmpty())
            parts << entry.second;
    return parts.join(u',');
}

namespace MyAudioFilters {

QString equalizerText(const QList<MyEQConfigItem_c> &bands)
{
    QStringList parts;
    for (const auto &band : bands) {
        if (band.gain == 0)
            continue;
        parts << u"equalizer=f="_s + QString::number(band.centerFrequency, 'f', 2) + u":g="_s
                     + QString::number(band.gain, 'f', 2);
    }
    return parts.join(u',');
}

std::optional<QString> pitchText(double pitch)
{
    if (pitch == 1.0)
        return std::nullopt;
    return u"rubberband=pitch-scale="_s + QString::number(pitch, 'f', 2);
}

// The effect texts as this libmpv accepts them. lavfi's aecho separates its delays and decays
// with "|" (a ";" list keeps only the first echo), and a pan filter whose arguments hold "="
// must be wrapped as a lavfi graph. The surround effect rotates the stereo image with apulsator:
// lavfi has no "hrtf" filter and "pan" takes no time expressions.
std::optional<std::pair<QString, QString>> effectEntry(int code)
{
    switch (code) {
    case 1:
        return std::pair{u"acompressor"_s,
                         u"acompressor=threshold=0.1:ratio=4:attack=30:release=600,"
                         "aecho=in_gain=0.8:out_gain=0.7:delays=100|200|300:decays=0.5|0.3|0.1,"
                         "lavfi=[pan=stereo|c0=1.2*c0|c1=1.2*c1]"_s};
    case 2:
        return std::pair{u"aecho"_s, u"aecho=in_gain=1:out_gain=0.8:delays=500|800:decays=0.3|0.2"_s};
    case 3:
        return std::pair{u"bass"_s, u"bass=f=80:g=3:w=10"_s};
    case 6:
    case 7:
        return std::pair{u"pan"_s, u"lavfi=[aresample=44100,apulsator=hz=1.0:amount=0.8]"_s};
    default:
        return std::nullopt;
    }
}

std::optional<double> effectPitch(int code)
{
    if (code == 4)
        return 1.08;
    if (code == 5)
        return 0.92;
    return std::nullopt;
}

} // namespace MyAudioFilters
