/*
 * Checks that a lyric decoded from LRC text keeps its lines on the way through JSON into a
 * record's source object and back, and that the record's timing kind, line count and hash agree
 * with that lyric.
 */
#include "lyrics/lrc_codec.h"
#include "lyrics/lyric_src_binding.h"

#include "data/lyric_entity.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(LyricSrcBinding, RecordsReadTheLyricModel)
{
    LyricSrcRef_c::install();
    const LyricSrcEntity_c decoded = Lyriczq_c::decodeLrcString(u"[ti:Song]\n[00:01.00]A[00:02.00]\n\n\n"_s);
    const QString text = decoded.toJsonStr();

    const std::shared_ptr<LyricSrcEntityBase_c> src = LyricEntity_c::src_fromJsonStr(text);
    ASSERT_TRUE(src);
    const LyricSrcEntity_c back = LyricSrcRef_c::lyricOf(*src);
    EXPECT_EQ(back.lrc, decoded.lrc);
    EXPECT_EQ(src->timeType(), 1);
    EXPECT_EQ(src->lineCount(), 1);
    // The expected hash is taken over the re-read lyric's JSON, not over text: reading can move
    // "timeType" ahead of "lrc", which changes the bytes.
    EXPECT_EQ(LyricEntity_c::getLrcHash(*src),
              QString::fromLatin1(QCryptographicHash::hash(back.toJsonStr().toUtf8(), QCryptographicHash::Md5).toHex()));

    // A wrongly typed lyric reads as an empty one, as the records expect.
    const std::shared_ptr<LyricSrcEntityBase_c> bad = LyricEntity_c::src_fromJsonStr(u"{\"lrc\": [5]}"_s);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->lineCount(), 0);
    EXPECT_FALSE(LyricSrcRef_c::lyricOf(*bad).isNotEmpty());

    // The record recomputes the timing kind through the model.
    LyricSrcEntity_c lines;
    // One positive time without word stamps is enough for Line.
    lines.lrc.append(LyricSrcItemEntity_c(u"x"_s, 3.0));
    LyricEntity_c record;
    record.src = std::make_shared<LyricSrcRef_c>(lines);
    record.srcAvailable = true;
    EXPECT_EQ(record.updateTimeType(true), LyricTimeType_e::Line);
}
