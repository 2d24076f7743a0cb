#pragma once
// Media information as ffprobe answers it ("-show_format -show_streams -show_chapters" JSON), or
// built from libmpv's "metadata" map as {"format": {"tags": map}}. Every tag getter reads getTags().

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class SnvStreamInformation_c
{
public:
    explicit SnvStreamInformation_c(QJsonObject json = {}) : json(std::move(json)) {}
    QJsonObject json;

    std::optional<int> getChannels() const;
    QString getBitsPerRawSample() const;
    std::optional<double> getFps() const;
};

class SnvMediaInfo_c
{
public:
    explicit SnvMediaInfo_c(QJsonObject json = {}) : json(std::move(json)) {}
    QJsonObject json;

    // Replaces every unusable text value of "format" and of objects inside it by null: an empty
    // text, or one holding a surrogate unit, U+FFFC, U+FFFD or a private-use character.
    static QJsonObject cleanFormat(QJsonObject probe);
    static bool isUsableTagText(const QString &text);

    // The usable text tags of "format"."tags", each name the format lacks (ignoring case) filled
    // from the first audio stream's tags (where Ogg Vorbis and Opus keep theirs); GBK read as
    // Latin-1 (ID3 frames) is turned back into its text (SnvGbkText_c::repairLatin1Misread).
    QJsonObject getTags() const;
    // Ordered (name, value) pairs over getTags(): exact key first; then names equal to or containing the key
    // (ignoring case). With limitOne the first exact hit or case-insensitive equal name ends it.
    QList<std::pair<QString, QString>> getTagProperty(const QStringList &keys, bool limitOne = true) const;
    std::optional<QString> getTagTitle() const;
    std::optional<QString> getTagArtist() const;
    std::optional<QString> getTagAlbum() const;
    std::optional<QString> getTagTrack() const;
    std::optional<QString> getTagYear() const;
    QList<std::pair<QString, QString>> getTagLyricList() const;

    // Whole seconds of "duration", in ms.
    std::optional<qint64> tryGetDuration() const;
    std::optional<qint64> tryGetSize() const;
    // "bit_rate" / 1024.
    std::optional<double> tryGetBitrate() const;
    QList<SnvStreamInformation_c> getStreams() const;
    QList<SnvStreamInformation_c> getAudioStreams() const;

    // Decodes text as JSON, passes it through the converter and wraps an object; nothing for an
    // empty text, a decoding error or a non-object.
    static std::optional<SnvMediaInfo_c> fromJsonStr(const QString &text,
                                                     const std::function<QJsonValue(QJsonValue)> &convert = {});

private:
    std::optional<QString> firstTag(const QStringList &keys) const;
};
