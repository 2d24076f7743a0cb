#pragma once
// Video-site identifiers found in any text: BV ids (videos), AV texts (the older numeric video id)
// and AU texts (audio tracks), and the conversion between AV numbers and BV ids. No state, no
// network.
//
//   BiliIds_c::filterBvid(u"see bv1xx411c7mQ"_s);   // "BV1xx411c7mQ"
//   BiliIds_c::biliAvidToBvid(u"av 1"_s);           // "BV1xx411c7mQ"

#include <QString>

#include <optional>

class BiliIds_c
{
public:
    // The first id of each kind, prefix in upper case (white space is removed before the search).
    static std::optional<QString> filterBvid(const QString &text);
    static std::optional<QString> filterAvid(const QString &text);
    static std::optional<QString> filterAuid(const QString &text);
    // The AU number of the first AU text; nothing when its digits do not fit 64 bits.
    static std::optional<qint64> getAuidFromStrToInt(const QString &text);
    // The first BV id, else the BV id of the first AV text.
    static std::optional<QString> getBvidFromStr(const QString &text);
    // The BV id of the first AV text's number (1 to 2^51 - 1).
    static std::optional<QString> biliAvidToBvid(const QString &text);
    // The AV number of the first BV id (an AV text is not accepted).
    static std::optional<qint64> biliBvidToAvid(const QString &text);

    // The conversions on plain values (the number must be in range; the id must be a BV id).
    static QString avToBv(qint64 av);
    static qint64 bvToAv(QStringView bvid);
};
