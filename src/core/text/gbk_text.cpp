/*
 * Recovers Chinese text from GBK bytes, either raw or already misread as Latin-1. Raw bytes are
 * tried as strict UTF-8 first and as GBK second. A misread text is turned back into its bytes,
 * which must pass a check of their pattern before decoding and a check of the characters after it.
 */
#include "core/text/gbk_text.h"

#include "core/utilzq.h"

#include <QStringDecoder>

namespace {

bool gbkIsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// À to ÿ without × and ÷.
bool gbkIsLatin1Letter(uchar b)
{
    return b >= 0xC0 && b != 0xD7 && b != 0xF7;
}

bool gbkIsCjkIdeograph(char16_t u)
{
    // Extension A, the main block and the compatibility block; ideographs beyond U+FFFF are not
    // counted.
    return (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF);
}

// Whether the runs of non-ASCII bytes can be GBK characters and are not all a Latin word's
// accented letters.
bool gbkRunsFit(const QByteArray &bytes)
{
    bool allLatinWord = true;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        if (uchar(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        qsizetype end = i;
        // Stays true while each byte of the run would be an accented letter in Latin-1. In "ÄãºÃ"
        // the third byte, 0xBA, clears it.
        bool letters = true;
        while (end < n && uchar(bytes[end]) >= 0x80) {
            letters = letters && gbkIsLatin1Letter(uchar(bytes[end]));
            ++end;
        }
        const qsizetype length = end - i;
        if (length % 2 != 0)
            return false;
        const bool inWord = (i > 0 && gbkIsAsciiLetter(bytes[i - 1])) || (end < n && gbkIsAsciiLetter(bytes[end]));
        if (!(letters && length == 2 && inWord))
            allLatinWord = false;
        i = end;
    }
    // One run unlike a Latin word is enough. Without any run the flag is still true and the answer
    // is false.
    return !allLatinWord;
}

} // namespace

std::optional<QString> SnvGbkText_c::decodeUtf8OrGbk(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of keeping it for a later
    // call.
    auto utf8 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString strict = utf8.decode(bytes);
    const bool strictOk = !utf8.hasError();
    if (strictOk && MyGlobalUtil_c::getAvailString(strict))
        return strict;
    QStringDecoder gbk("GBK");
    // Not valid where Qt has no GBK converter; the strict result is then all that is left.
    if (gbk.isValid()) {
        const QString text = gbk.decode(bytes);
        if (MyGlobalUtil_c::getAvailString(text))
            return text;
    }
    if (strictOk)
        return strict;
    return std::nullopt;
}

std::optional<QString> SnvGbkText_c::fromLatin1Misread(const QString &text)
{
    bool nonAscii = false;
    for (const QChar c : text) {
        // toLatin1 below gives the original bytes back only for units up to 0xFF.
        if (c.unicode() > 0xFF)
            return std::nullopt;
        nonAscii = nonAscii || c.unicode() >= 0x80;
    }
    if (!nonAscii)
        return std::nullopt;
    const QByteArray bytes = text.toLatin1();
    if (!gbkRunsFit(bytes))
        return std::nullopt;
    QStringDecoder gbk("GBK", QStringDecoder::Flag::Stateless);
    if (!gbk.isValid())
        return std::nullopt;
    const QString decoded = gbk.decode(bytes);
    if (gbk.hasError())
        return std::nullopt;
    bool ideograph = false;
    for (const QChar c : decoded) {
        const char16_t u = c.unicode();
        // These characters are refused even when the decoder reported no error.
        if (u == 0xFFFD || c.isSurrogate() || (u >= 0xE000 && u <= 0xF8FF))
            return std::nullopt;
        ideograph = ideograph || gbkIsCjkIdeograph(u);
    }
    // Symbols or kana alone are too weak a sign of Chinese text.
    if (!ideograph)
        return std::nullopt;
    return decoded;
}

QString SnvGbkText_c::repairLatin1Misread(const QString &text)
{
    return fromLatin1Misread(text).value_or(text);
}
