#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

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

// A 16 s mp3 at 320 kb/s (about 640 KB): above the library scan's 500 KB floor, so a scan lists it.
MediaSpec scannableSong(const QString &fileName, const QMap<QString, QString> &tags = {}, int frequency = 440);

// True when the ffmpeg program can be run.
bool haveFfmpeg();

} // namespace sonvia::test
