#pragma once
// The named entries of the libmpv audio filter chain ("af"), in insertion order, and the filter
// texts of the equaliser, the pitch and the audio effects.

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// One equaliser band: centre frequency in Hz and gain in dB (width and width_type are stored
// with the band but the chain does not use them).
struct MyEQConfigItem_c
{
    double centerFrequency = 0;
    double gain = 0;
    double width = 200;
    QString width_type = QStringLiteral("h");

    // {"centerFrequency", "gain", "width", "width_type"}; a missing key reads as its default.
    static MyEQConfigItem_c fromJson(const QJsonObject &json);
    // The object's text; the numbers keep a fraction part (31 Hz is written 31.0).
    QString toJsonStr() const;
    // The JSON array text of bands; and its reader: nothing when the text is not an array of
    // objects.
    static QString listToJsonStr(const QList<MyEQConfigItem_c> &bands);
    static std::optional<QList<MyEQConfigItem_c>> listFromJsonStr(const QString &text);

    bool operator==(const MyEQConfigItem_c &) const = default;
};

// A map from entry name to filter text that keeps insertion order: re-setting a name keeps its
// place, a new name goes last.
class MyMKProperty_c
{
public:
    void set(const QString &name, const QString &text);
    void remove(const QString &name);
    void clear() { m_entries.clear(); }
    std::optional<QString> get(const QString &name) const;
    bool isEmpty() const { return m_entries.isEmpty(); }
    QStringList names() const;
    // The non-empty entries joined with "," in map order.
    QString toChainText() const;

private:
    QList<std::pair<QString, QString>> m_entries;
};

namespace MyAudioFilters {
// "equalizer=f=<Hz>:g=<dB>" (two decimals) for each band with a gain other than 0, joined by ",".
QString equalizerText(const QList<MyEQConfigItem_c> &bands);
// "rubberband=pitch-scale=<x.xx>", or nothing for exactly 1.0.
std::optional<QString> pitchText(double pitch);
// The entry name and filter text of an audio effect code (1, 2, 3, 6, 7); nothing for the codes
// that act through the pitch (4, 5) and for unknown codes.
std::optional<std::pair<QString, QString>> effectEntry(int code);
// The pitch of codes 4 (1.08) and 5 (0.92).
std::optional<double> effectPitch(int code);
} // namespace MyAudioFilters
