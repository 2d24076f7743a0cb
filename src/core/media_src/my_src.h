#pragma once
// A media source: a raw text (path, address or id) and an info that says what it is.
//
// Text form: the info's JSON object followed at once by the raw text; an info without keys
// (Undefined) gives the raw text alone. This text is what the database, the server and LAN peers
// store and exchange.

#include "core/media_src/my_src_info.h"

#include <QString>

#include <memory>
#include <optional>

class MySrc_c
{
public:
    MySrc_c();
    MySrc_c(QString src, std::shared_ptr<MySrcInfo_c> info);
    // Copies own a copy of the info (MySrcImage_c::fromMySrc shares one on purpose).
    MySrc_c(const MySrc_c &o);
    MySrc_c &operator=(const MySrc_c &o);
    MySrc_c(MySrc_c &&) noexcept = default;
    MySrc_c &operator=(MySrc_c &&) noexcept = default;
    // Not virtual: an image source adds no members, and a library holds a few sources per song.
    ~MySrc_c();

    QString src;                       // raw text, never null
    std::shared_ptr<MySrcInfo_c> info; // never null

    MySrcType_e type() const { return info->type; }
    // The info as its subclass, or nullptr when it is another class.
    template<typename T>
    T *infoAs() const
    {
        return dynamic_cast<T *>(info.get());
    }

    // A new source read from a text form into the given info (its class decides the keys read).
    static MySrc_c fromString(const QString &text, std::shared_ptr<MySrcInfo_c> info);
    static std::optional<MySrc_c> fromStringOrNull(const std::optional<QString> &text,
                                                   std::shared_ptr<MySrcInfo_c> info);
    // Reads a text form into this source: a leading JSON object that the info reads becomes the
    // info, the rest the raw text; otherwise the whole text is the raw text.
    void oFromString(const QString &text);
    QString toString() const;

    // The info's hash code plus the raw text's; in memory only.
    size_t hashCode() const;
    bool operator==(const MySrc_c &o) const { return hashCode() == o.hashCode(); }
    bool operator!=(const MySrc_c &o) const { return !(*this == o); }

    // The end (exclusive) of the JSON object that starts the text, or -1 when the text does not
    // start with "{" or the object is not closed. Strings and escapes are honoured.
    static qsizetype leadingObjectEnd(QStringView text);

private:
    // The text form last made and the hash it was made at, kept apart: most sources never make
    // one, and a library holds a few of them per song.
    struct TextCache
    {
        size_t hash = 0;
        QString text;
    };
    mutable std::unique_ptr<TextCache> m_text;
};

// An image source: a source whose info is the plain MySrcInfo_c.
class MySrcImage_c : public MySrc_c
{
public:
    MySrcImage_c();
    MySrcImage_c(QString src, MySrcType_e type);
    // With the given info object (a plain MySrcInfo_c), not a new one.
    MySrcImage_c(QString src, std::shared_ptr<MySrcInfo_c> info);

    static MySrcImage_c fromString(const QString &text);
    // Null for a null or empty text.
    static std::optional<MySrcImage_c> fromStringOrNull(const std::optional<QString> &text);
    // Same raw text and the very same info object.
    static MySrcImage_c fromMySrc(const MySrc_c &src);
    MySrcImage_c copyWith() const;
    // A Bili image source for a non-empty text value; null for anything else.
    static std::optional<MySrcImage_c> tryBuildImageSrc(const JsonNode_c &value);
    static MySrcImage_c buildImageSrc(const JsonNode_c &value);
};
