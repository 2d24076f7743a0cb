#include "core/system/probe_output.h"
#include "core/text/gbk_text.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray poGbk(const QString &text)
{
    return QStringEncoder("GBK").encode(text);
}

// The probe's escaping: quotes and backslashes behind a backslash, other bytes as they are.
QByteArray poEscaped(const QByteArray &raw)
{
    QByteArray out;
    for (const char c : raw) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

QJsonObject poTags(const QByteArray &probeOutput)
{
    const QJsonDocument doc = QJsonDocument::fromJson(snvProbeOutputUtf8(probeOutput, SnvGbkText_c::decodeUtf8OrGbk));
    EXPECT_TRUE(doc.isObject()) << probeOutput.toStdString();
    return doc.object().value(u"format"_s).toObject().value(u"tags"_s).toObject();
}

} // namespace

TEST(ProbeOutput, EachStringThatIsNotUtf8IsDecodedOnItsOwn)
{
    const struct
    {
        QByteArray raw; // a tag value's bytes in the file
        QString text;   // what the program reads
    } cases[] = {
        {poGbk(u"周杰伦"_s), u"周杰伦"_s},
        {u"七里香"_s.toUtf8(), u"七里香"_s},                      // UTF-8 stays
        {poGbk(u"乗"_s) + "\"x\\", u"乗\"x\\"_s},                  // a GBK trail byte that is a backslash
        {poGbk(u"晴天"_s) + "\n\t" + poGbk(u"稻香"_s), u"晴天\n\t稻香"_s}, // escaped control characters
        {"plain \"ascii\"", u"plain \"ascii\""_s},
        {QByteArray(), QString()},
    };
    for (const auto &c : cases) {
        // A UTF-8 neighbour in the same object keeps its text.
        const QByteArray out = "{\"format\":{\"tags\":{\"artist\":\"" + u"周杰伦"_s.toUtf8() + "\",\"title\":\"" +
                               poEscaped(c.raw).replace("\n", "\\n").replace("\t", "\\t") + "\"}}}";
        const QJsonObject tags = poTags(out);
        EXPECT_EQ(tags.value(u"title"_s).toString(), c.text) << out.toStdString();
        EXPECT_EQ(tags.value(u"artist"_s).toString(), u"周杰伦"_s);
    }
}

TEST(ProbeOutput, BytesThatNoDecoderReadsAreReplaced)
{
    const QByteArray bad = "{\"format\":{\"tags\":{\"title\":\"\xff\xfe\"}}}";
    EXPECT_TRUE(poTags(bad).value(u"title"_s).toString().contains(QChar(0xFFFD)));
    // Without a decoder GBK bytes become replacement characters.
    const QJsonDocument plain = QJsonDocument::fromJson(snvProbeOutputUtf8("{\"t\":\"" + poGbk(u"周"_s) + "\"}", {}));
    EXPECT_TRUE(plain.object().value(u"t"_s).toString().contains(QChar(0xFFFD)));
    // An unterminated string is kept as it is.
    EXPECT_EQ(snvProbeOutputUtf8("{\"t\":\"ab", {}), QByteArray("{\"t\":\"ab"));
}
