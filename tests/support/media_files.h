#pragma once

#include <QMap>
#include <QString>

namespace sonvia::test {

// Generates real media files with the ffmpeg program (lavfi sine tones), for tests that
// need files that libmpv, ffprobe and the tag readers accept.
struct MediaSpec
{
    QString fileName;                 // e.g. "song.mp3"; the extension picks the container
    double seconds = 2.0;
    int frequency = 440;
    QMap<QString, QString> tags;      // -metadata key=value
    QString coverImage;               // optional picture file to embed as the cover
    bool video = false;               // add a small test-pattern video stream
    QStringList extraArgs;            // extra output arguments, before the file name
};

// Writes the file into folder and returns its absolute path, or an empty string on failure.
QString makeMedia(const QString &folder, const MediaSpec &spec);

// True when the ffmpeg program can be run.
bool haveFfmpeg();

} // namespace sonvia::test
