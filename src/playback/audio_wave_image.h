#pragma once
// A song's waveform: column heights that the audio-wave views draw.
// JSON: {"height", "width", "list", "maxPoint"}, {} when the list is empty.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class SnvAudioWaveImage_c
{
public:
    int height = 0;
    int width = 0;
    QList<int> list;
    int maxPoint = 1;

    // Counts per column the pixels (RGBA, row after row) that are not all zero.
    void init(const QByteArray &rgba);
    QJsonObject toJson() const;
    static SnvAudioWaveImage_c fromJson(const QJsonObject &json);
    // Nothing (logged) when the text is not JSON.
    static std::optional<SnvAudioWaveImage_c> fromJsonStr(const QString &text);

    friend bool operator==(const SnvAudioWaveImage_c &, const SnvAudioWaveImage_c &) = default;
};
