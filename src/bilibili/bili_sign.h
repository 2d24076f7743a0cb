#pragma once
// The site's query signing and web-ticket signature: the mixing key built from the img and sub
// key file names, signed queries (sorted, cleaned, percent-encoded, MD5 with the mixing key) and
// the HMAC-SHA256 of the ticket request.
//
//   const auto key = BiliSign_c::mixinKeyOf(img, sub);
//   QString q = BiliSign_c::signQuery({{u"keyword"_s, u"abc"_s}}, 1700000000, *key);

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

// The cached mixing key (rebuilt once per day of the month, local time).
struct BiliWbi_c
{
    QString imgKey;
    QString subKey;
    QString mixinKey;
    int day = 0;

    bool isAvailable() const;
    // The current day of the month in local time.
    static int today();
};

class BiliSign_c
{
public:
    // The 64 entries of the mixing-key index table.
    static const int mixinTable[64];

    // The file name without extension of a key picture's address (after the last "/", before the
    // last "."); nothing when the address has no "." after its last "/".
    static std::optional<QString> keyOfAddress(const QString &address);
    // The 32-character mixing key of img + sub; nothing when they are too short for the table.
    static std::optional<QString> mixinKeyOf(const QString &imgKey, const QString &subKey);
    // A parameter value's text with "!", "'", "(", ")" and "*" removed.
    static QString cleanValue(const QVariant &value);
    // A URL query component: letters, digits and - . _ ~ stay, a space is "+", every other UTF-8
    // byte is %XX (upper-case hex).
    static QString encodeComponent(const QString &text);
    // The signed query of the parameters with wts added: "k=v&...&wts=T&w_rid=<md5>" (sorted by
    // key in UTF-16 order). The values are the cleaned texts.
    static QString signQuery(QList<QPair<QString, QVariant>> params, qint64 wts, const QString &mixinKey);
    // Lower-case hex HMAC-SHA256 of the text's UTF-8 bytes under the key's UTF-8 bytes.
    static QString hmacSha256Hex(const QString &key, const QString &text);
};
