#pragma once
// The info half of a media source: its kind and, in subclasses, facts about it.

#include "core/containers.h"
#include "core/json_node.h"
#include "core/media_src/my_src_type.h"

#include <QString>

#include <memory>

class MySrcInfo_c
{
public:
    explicit MySrcInfo_c(MySrcType_e type = MySrcType_e::Undefined) : type(type) {}
    virtual ~MySrcInfo_c();

    MySrcType_e type;

    QString typeStr() const { return MySrcTypeStr_e::toStr(type); }

    // {} for Undefined, else {"type": word} followed by the subclass's keys.
    virtual JsonNode_c toJson() const;
    // Reads "type" (a text or absent); false, with nothing read, when it names no kind. Subclasses
    // read their keys after it. A value of a wrong JSON type throws JsonTypeError_c.
    virtual bool oFromJson(const JsonNode_c &obj);
    // Decodes a JSON object text and reads it; a decoding error, a non-object or a wrongly typed
    // value is logged ("Json解析错误") and answers false.
    bool oFromJsonStr(const QString &text);

    // Hash of the type word (subclasses add their fields). Lives in memory only.
    virtual size_t hashCode() const;
    // Equal when the other is present and the hash codes are equal.
    bool equals(const MySrcInfo_c *other) const { return other && hashCode() == other->hashCode(); }
    bool operator==(const MySrcInfo_c &o) const { return equals(&o); }

    // A new info of the same class with the same fields.
    virtual std::shared_ptr<MySrcInfo_c> copyWith() const;
    // Drops the kind (a switched-off source kind becomes Undefined).
    void setType() { type = MySrcType_e::Undefined; }

    // Whether a source of this kind is fetched with request headers (Local, LocalCache,
    // LocalCacheId, LocalContentUrl, Asset and Disable are not).
    static bool hasHeader(MySrcType_e type);
    // A new empty header map for the kinds fetched with headers, nothing for the others.
    static std::optional<Httpzq_Header> createHeader(MySrcType_e type)
    {
        if (!hasHeader(type))
            return std::nullopt;
        return Httpzq_c::createHeader();
    }

    static size_t hashText(const QString &text);
    static size_t hashCombine(size_t seed, size_t value);

protected:
    MySrcInfo_c(const MySrcInfo_c &) = default;
    MySrcInfo_c &operator=(const MySrcInfo_c &) = default;
};
