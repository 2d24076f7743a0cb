#pragma once
// Chinese text kept as GBK bytes where UTF-8 or Latin-1 is expected (text files, lyrics, media tags).
//
//   SnvGbkText_c::decodeUtf8OrGbk(fileBytes);           // UTF-8, else GBK
//   SnvGbkText_c::fromLatin1Misread(u"ÄãºÃÊÀ½ç"_s);     // "你好世界"
//   SnvGbkText_c::fromLatin1Misread(u"Motörhead"_s);    // nothing: Latin-1 text

#include <QByteArray>
#include <QString>

#include <optional>

class SnvGbkText_c
{
public:
    // Strict UTF-8 when it is usable text, else GBK (malformed bytes allowed) when that is, else
    // the strict UTF-8 result (nothing when the bytes are not UTF-8).
    static std::optional<QString> decodeUtf8OrGbk(const QByteArray &bytes);

    // The GBK text behind `text` when `text` holds GBK bytes read one byte a character (as tag
    // readers read ID3 frames and ID3v1 tags marked Latin-1); nothing when `text` reads as text.
    // GBK is taken when every character is below U+0100 and some are not ASCII; every run of
    // non-ASCII bytes has an even length (a GBK character never swallows an ASCII byte, as "ö"+"r"
    // of "Motörhead" would); not every run is one or two accented letters inside a Latin word
    // ("réélu", "Grüße"); and the bytes decode as GBK without errors, giving a CJK ideograph.
    static std::optional<QString> fromLatin1Misread(const QString &text);
    // fromLatin1Misread, else the text itself.
    static QString repairLatin1Misread(const QString &text);
};
