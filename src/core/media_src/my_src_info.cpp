/*
 * Reads and writes the kind of a source as JSON and supplies the hashes that sources compare by.
 * oFromJsonStr parses the text and passes the object to the virtual oFromJson, so subclasses read
 * their own keys while wrong JSON types end here as a logged false.
 */
#include "core/media_src/my_src_info.h"

#include "core/logger.h"

#include <QHash>

using namespace Qt::StringLiterals;

MySrcInfo_c::~MySrcInfo_c() = default;

JsonNode_c MySrcInfo_c::toJson() const
{
    if (type == MySrcType_e::Undefined)
        return JsonNode_c::object();
    return JsonNode_c::object({{u"type"_s, typeStr()}});
}

bool MySrcInfo_c::oFromJson(const JsonNode_c &obj)
{
    const auto word = obj.optString(u"type"_s);
    const auto t = MySrcTypeStr_e::toType(word);
    // An absent "type" and an unknown word both leave before the assignment, so the previous kind
    // survives. An empty word is known and sets Undefined.
    if (!t)
        return false;
    type = *t;
    return true;
}

bool MySrcInfo_c::oFromJsonStr(const QString &text)
{
    QString err;
    const auto node = JsonNode_c::parse(text, &err);
    if (!node || !node->isObject()) {
        if (node)
            err = u"type '"_s + JsonNode_c::kindName(node->kind())
                  + u"' is not a subtype of type 'Map<String, dynamic>'"_s;
        Loggerzq::to().severe(LogzqItem(u"Json解析错误"_s, QStringList{err, text}));
        return false;
    }
    try {
        return oFromJson(*node);
    } catch (const JsonTypeError_c &e) {
        Loggerzq::to().severe(LogzqItem(u"Json解析错误"_s, QStringList{e.text(), text}));
        return false;
    }
}

size_t MySrcInfo_c::hashCode() const
{
    return hashText(typeStr());
}

std::shared_ptr<MySrcInfo_c> MySrcInfo_c::copyWith() const
{
    // Subclasses need their own override, or their copies come back as a plain info with the kind
    // alone.
    return std::make_shared<MySrcInfo_c>(type);
}

bool MySrcInfo_c::hasHeader(MySrcType_e type)
{
    switch (type) {
    case MySrcType_e::Local:
    case MySrcType_e::LocalCache:
    case MySrcType_e::LocalCacheId:
    case MySrcType_e::LocalContentUrl:
    case MySrcType_e::Asset:
    case MySrcType_e::Disable:
        return false;
    // Undefined lands here too, as does a kind added later without a case above.
    default:
        return true;
    }
}

size_t MySrcInfo_c::hashText(const QString &text)
{
    return qHash(text, size_t(0x5eed));
}

size_t MySrcInfo_c::hashCombine(size_t seed, size_t value)
{
    return seed ^ (value + size_t(0x9e3779b97f4a7c15ULL) + (seed << 6) + (seed >> 2));
}
