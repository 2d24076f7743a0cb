/*
 * Converts media sources between objects and their text form. Reading runs from fromString through
 * oFromString, which cuts off the leading object with leadingObjectEnd and hands it to the info;
 * toString goes the other way and keeps its result in m_text. Since src and info are public and
 * can change behind that cache, toString compares hashCode before reusing the text.
 */
#include "core/media_src/my_src.h"

using namespace Qt::StringLiterals;

MySrc_c::MySrc_c() : info(std::make_shared<MySrcInfo_c>()) {}

MySrc_c::MySrc_c(QString s, std::shared_ptr<MySrcInfo_c> i) : src(std::move(s)), info(std::move(i))
{
    if (!info)
        info = std::make_shared<MySrcInfo_c>();
}

// A moved-from source holds a null info, in which case the copy gets a fresh Undefined one. The
// cached text is not copied.
MySrc_c::MySrc_c(const MySrc_c &o) : src(o.src), info(o.info ? o.info->copyWith() : nullptr)
{
    if (!info)
        info = std::make_shared<MySrcInfo_c>();
}

MySrc_c &MySrc_c::operator=(const MySrc_c &o)
{
    if (this != &o) {
        src = o.src;
        info = o.info ? o.info->copyWith() : std::make_shared<MySrcInfo_c>();
        m_text.reset();
    }
    return *this;
}

MySrc_c::~MySrc_c() = default;

MySrc_c MySrc_c::fromString(const QString &text, std::shared_ptr<MySrcInfo_c> info)
{
    // The info passed in is filled in place, so another holder of the pointer sees what was read.
    MySrc_c s(QString(u""_s), std::move(info));
    s.oFromString(text);
    return s;
}

std::optional<MySrc_c> MySrc_c::fromStringOrNull(const std::optional<QString> &text,
                                                 std::shared_ptr<MySrcInfo_c> info)
{
    if (!text)
        return std::nullopt;
    return fromString(*text, std::move(info));
}

qsizetype MySrc_c::leadingObjectEnd(QStringView text)
{
    if (text.isEmpty() || text.front() != u'{')
        return -1;
    int depth = 0;
    bool inString = false;
    // Braces inside strings must not count: in `{"a":"}"}x` the brace at index 6 is skipped and
    // the one at index 8 closes the object, giving 9.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (inString) {
            if (c == u'\\')
                ++i; // the escaped character never ends the string
            else if (c == u'"')
                inString = false;
            continue;
        }
        if (c == u'"')
            inString = true;
        else if (c == u'{' || c == u'[')
            ++depth;
        else if (c == u'}' || c == u']') {
            // Both bracket kinds share one counter, so this only finds where the object could end;
            // validity is left to the parser. `{]` reaches zero on the wrong closer and gives -1.
            if (--depth == 0)
                return c == u'}' ? i + 1 : -1;
        }
    }
    return -1;
}

void MySrc_c::oFromString(const QString &text)
{
    m_text.reset();
    const qsizetype end = leadingObjectEnd(text);
    // Without a leading object the info keeps the kind it already had.
    if (end < 0) {
        src = text;
        return;
    }
    const QString candidate = text.left(end);
    if (info->oFromJsonStr(candidate))
        src = text.mid(end);
    else
        src = text;
}

QString MySrc_c::toString() const
{
    const size_t h = hashCode();
    if (m_text && m_text->hash == h)
        return m_text->text;
    const JsonNode_c json = info->toJson();
    if (json.size() == 0)
        return src;
    if (!m_text)
        m_text = std::make_unique<TextCache>();
    m_text->text = json.toJsonText() + src;
    m_text->hash = h;
    return m_text->text;
}

size_t MySrc_c::hashCode() const
{
    // Has to cover everything toString writes: a subclass key missing from its hashCode would
    // leave a stale cached text and make differing sources compare equal.
    return info->hashCode() + MySrcInfo_c::hashText(src);
}

MySrcImage_c::MySrcImage_c() : MySrc_c(QString(u""_s), std::make_shared<MySrcInfo_c>()) {}

MySrcImage_c::MySrcImage_c(QString s, MySrcType_e type)
    : MySrc_c(std::move(s), std::make_shared<MySrcInfo_c>(type))
{
}

MySrcImage_c::MySrcImage_c(QString s, std::shared_ptr<MySrcInfo_c> i) : MySrc_c(std::move(s), std::move(i)) {}

MySrcImage_c MySrcImage_c::fromString(const QString &text)
{
    MySrcImage_c img;
    img.oFromString(text);
    return img;
}

std::optional<MySrcImage_c> MySrcImage_c::fromStringOrNull(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return fromString(*text);
}

MySrcImage_c MySrcImage_c::fromMySrc(const MySrc_c &s)
{
    MySrcImage_c img;
    img.src = s.src;
    // Copies the pointer, so a change of kind shows in both sources. Copy-constructing the result
    // ends the sharing, moving it does not.
    img.info = s.info;
    return img;
}

MySrcImage_c MySrcImage_c::copyWith() const
{
    MySrcImage_c img;
    img.src = src;
    img.info = info->copyWith();
    return img;
}

std::optional<MySrcImage_c> MySrcImage_c::tryBuildImageSrc(const JsonNode_c &value)
{
    // The value is taken as raw text without parsing, so a leading `{` stays in src.
    if (value.isString() && !value.toString().isEmpty())
        return MySrcImage_c(value.toString(), MySrcType_e::Bili);
    return std::nullopt;
}

MySrcImage_c MySrcImage_c::buildImageSrc(const JsonNode_c &value)
{
    if (auto img = tryBuildImageSrc(value))
        return *img;
    return MySrcImage_c();
}
