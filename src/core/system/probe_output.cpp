/*
 * Repairs probe JSON byte by byte, so that QJsonDocument gets valid UTF-8 strings.
 * snvProbeOutputUtf8 finds each string and copies it unchanged when it is ASCII or valid UTF-8;
 * otherwise it undoes the escapes, decodes the raw bytes and writes the string again with new
 * escapes.
 */
#include "core/system/probe_output.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstdio>

namespace {

bool probeIsUtf8(QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the end of the string an error, instead of one kept
    // for a next call.
    auto utf8 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes); // decodes when converted
    return !utf8.hasError();
}

int probeHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The bytes of a JSON string's inside with its escapes undone (the probe escapes only quotes,
// backslashes and control characters).
QByteArray probeUnescaped(QByteArrayView inside)
{
    QByteArray raw;
    raw.reserve(inside.size());
    for (qsizetype i = 0; i < inside.size(); ++i) {
        const char c = inside[i];
        if (c != '\\' || i + 1 >= inside.size()) {
            raw += c;
            continue;
        }
        const char e = inside[++i];
        switch (e) {
        case 'b': raw += '\b'; break;
        case 'f': raw += '\f'; break;
        case 'n': raw += '\n'; break;
        case 'r': raw += '\r'; break;
        case 't': raw += '\t'; break;
        case 'u': {
            int code = 0;
            bool ok = i + 4 < inside.size();
            for (int k = 1; ok && k <= 4; ++k) {
                const int h = probeHexValue(inside[i + k]);
                ok = h >= 0;
                code = code * 16 + h;
            }
            if (!ok) {
                raw += "\\u";
                break;
            }
            raw += QString(QChar(char16_t(code))).toUtf8();
            // Stops on the last digit; the loop's own ++i steps past it.
            i += 4;
            break;
        }
        default: raw += e; break; // '"', '\\', '/'
        }
    }
    return raw;
}

void probeAppendEscaped(QByteArray &out, const QString &text)
{
    out += '"';
    for (const char c : text.toUtf8()) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (uchar(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(uchar(c)));
            out += buf;
        } else {
            out += c;
        }
    }
    out += '"';
}

} // namespace

QByteArray snvProbeOutputUtf8(const QByteArray &out,
                              const std::function<std::optional<QString>(const QByteArray &)> &decoder)
{
    QByteArray fixed;
    fixed.reserve(out.size());
    const qsizetype n = out.size();
    qsizetype i = 0;
    while (i < n) {
        if (out[i] != '"') {
            fixed += out[i++];
            continue;
        }
        qsizetype end = i + 1; // the closing quote
        bool ascii = true;
        while (end < n && out[end] != '"') {
            // The byte after a backslash is skipped, so an escaped quote does not end the string.
            if (out[end] == '\\')
                ++end;
            else if (uchar(out[end]) >= 0x80)
                ascii = false;
            ++end;
        }
        // A backslash as the very last byte carries end to n + 1; the clamp keeps the view inside
        // the buffer.
        end = std::min(end, n);
        const QByteArrayView inside(out.constData() + i + 1, end - i - 1);
        if (ascii || probeIsUtf8(inside)) {
            fixed.append(out.constData() + i, std::min(end + 1, n) - i);
        } else {
            // Escapes are undone before decoding because the second byte of a GBK character can be
            // 0x5C, a backslash, which the probe doubles. The decoder must see the pair as the
            // file holds it.
            const QByteArray raw = probeUnescaped(inside);
            std::optional<QString> text;
            if (decoder)
                text = decoder(raw);
            probeAppendEscaped(fixed, text ? *text : QString::fromUtf8(raw));
        }
        i = end + 1;
    }
    return fixed;
}
