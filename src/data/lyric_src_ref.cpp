/*
 * Creates lyric text objects through an optional process-wide factory and supplies the base class
 * used when none is installed. fromJson and empty both consult that factory, so installing one
 * decides the concrete class of lyrics made afterwards; existing objects are unaffected.
 */
#include "data/lyric_src_ref.h"

using namespace Qt::StringLiterals;

namespace {
// A function-local static is built on first use, so the factory can be installed or read during
// static initialization.
LyricSrcEntityBase_c::Factory &lyricSrcFactory()
{
    static LyricSrcEntityBase_c::Factory f;
    return f;
}
} // namespace

LyricSrcEntityBase_c::~LyricSrcEntityBase_c() = default;

int LyricSrcEntityBase_c::timeType() const
{
    const JsonNode_c t = json.value(u"timeType"_s);
    return t.isInt() ? int(t.toInt()) : 0;
}

int LyricSrcEntityBase_c::lineCount() const
{
    return json.value(u"lrc"_s).size();
}

void LyricSrcEntityBase_c::installFactory(Factory f)
{
    // The assignment takes no lock; install the factory before other threads decode lyrics.
    lyricSrcFactory() = std::move(f);
}

std::shared_ptr<LyricSrcEntityBase_c> LyricSrcEntityBase_c::fromJson(const JsonNode_c &value)
{
    // Checked ahead of the factory, which therefore receives only objects.
    if (!value.isObject())
        throw JsonTypeError_c(u"type '"_s + JsonNode_c::kindName(value.kind())
                              + u"' is not a subtype of type 'Map<String, dynamic>'"_s);
    if (lyricSrcFactory())
        return lyricSrcFactory()(value);
    return std::make_shared<LyricSrcEntityBase_c>(value);
}

std::shared_ptr<LyricSrcEntityBase_c> LyricSrcEntityBase_c::empty()
{
    // The factory must accept an object without keys, because every LyricEntity_c constructor
    // comes through here.
    if (lyricSrcFactory())
        return lyricSrcFactory()(JsonNode_c::object());
    return std::make_shared<LyricSrcEntityBase_c>();
}
