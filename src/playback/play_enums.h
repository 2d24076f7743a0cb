#pragma once
// The player's enumerations and their log text forms ("SnvPlayState_e.Play").
// MyMediaSrcType_e (None, OnlyAudio, Video) comes with the quality types of the data layer.

#include "data/audio_quality.h"

#include <QString>

// Declared in this order: Completed, Play, Pause, Stop.
enum class SnvPlayState_e { Completed, Play, Pause, Stop };
enum class MyMediaBaseLib_e { Mpvlink };

QString toLogText(SnvPlayState_e v);
QString toLogText(MyMediaSrcType_e v);
QString toLogText(MyMediaBaseLib_e v);
