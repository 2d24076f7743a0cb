#pragma once
// Media information of one local file, opened with libavformat, written as the JSON text that
// "ffprobe -v quiet -print_format json=sv=ignore -show_format -show_streams -show_chapters" prints:
// the same sections, keys and value forms, tag bytes kept as the file holds them.

#include <string>

enum class SnvProbeStatus_e : unsigned char {
    Ok = 0,         // `out` holds the JSON text
    CannotOpen = 1, // libavformat could not open or read the file
    TimedOut = 2,   // the time limit passed while reading
};

// limitMs: the time limit for opening and reading the file (0: none).
SnvProbeStatus_e snvProbeJson(const std::string &path, unsigned limitMs, std::string &out);
