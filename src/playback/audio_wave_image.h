#pragma once
// A song's waveform: column heights that the audio-wave views draw.

#include <QList>

class SnvAudioWaveImage_c
{
public:
    int height = 0;
    int width = 0;
    QList<int> list;
    int maxPoint = 1;

    friend bool operator==(const SnvAudioWaveImage_c &, const SnvAudioWaveImage_c &) = default;
};
