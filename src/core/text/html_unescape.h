#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// Replaces HTML character references ("&amp;", "&lt", "&#65;", "&#x42;") in a text.
//
//     const QString text = HtmlUnescapeSmall().convert(line).value_or(line);
//
// convert() gives no value when a numeric reference names no code point (below 0 or above
// U+10FFFF); surrogate code points become U+FFFD, so valid input always gives valid UTF-16.
class HtmlUnescapeBase
{
public:
    virtual ~HtmlUnescapeBase() = default;

    std::optional<QString> convert(const QString &text) const;

    struct Entity
    {
        const char *name; // with its leading "&"
        uint8_t nameLength;
        const char16_t *value;
        uint8_t valueLength;
    };

protected:
    // entities ordered longest name first; references longer than chunkLength are not seen.
    HtmlUnescapeBase(int chunkLength, const Entity *entities, int entityCount)
        : _chunkLength(chunkLength), m_entities(entities), m_entityCount(entityCount)
    {
    }

    const int _chunkLength;

private:
    const Entity *m_entities;
    int m_entityCount;
};

// The references whose replacement begins below U+0100 (268 names). Cheap to create.
class HtmlUnescapeSmall : public HtmlUnescapeBase
{
public:
    static constexpr int kMaxNameLength = 18;
    static constexpr int kEntityCount = 268;

    HtmlUnescapeSmall() : HtmlUnescapeBase(kMaxNameLength, kEntities, kEntityCount) {}

private:
    static const Entity kEntities[kEntityCount];
};
