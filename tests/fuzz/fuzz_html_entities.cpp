// HTML character references: any input decodes without crashing, and valid UTF-16 stays valid.
#include "core/text/html_unescape.h"

#include <QString>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool isValidUtf16(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate()) {
            if (i + 1 >= s.size() || !s[i + 1].isLowSurrogate())
                return false;
            ++i;
        } else if (s[i].isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

void check(const QString &input)
{
    const std::optional<QString> out = HtmlUnescapeSmall().convert(input);
    if (!input.contains(u'&') && (!out || *out != input))
        std::abort(); // text without references comes back unchanged
    if (out && isValidUtf16(input) && !isValidUtf16(*out))
        std::abort();
    if (out && out->size() > input.size())
        std::abort(); // every reference is at least as long as what it stands for
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The bytes as UTF-8 text, and (even length) as raw UTF-16 with possible lone surrogates.
    check(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    const size_t units = size / 2;
    QString raw(qsizetype(units), Qt::Uninitialized);
    if (units > 0)
        std::memcpy(raw.data(), data, units * 2);
    check(raw);
    return 0;
}
