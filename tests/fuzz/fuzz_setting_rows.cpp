// Settings rows as stored texts: every typed key reads any text without crashing; a value that
// reads is written as a text that reads back as the same value; a stored window scale always
// lands in the range its setting offers.
#include "core/checked_number.h"
#include "core/setting_key.h"
#include "kit/theme_store_rows.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

template<typename T>
void fuzzSettingRoundTrip(const QString &text)
{
    const auto value = SnvSettingKey_c<T>::parseValue(text);
    if (!value)
        return;
    const SnvSettingKey_c<T> key{1, T{}};
    const auto again = SnvSettingKey_c<T>::parseValue(key.toText(*value));
    if (!again || !(*again == *value))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    fuzzSettingRoundTrip<bool>(text);
    fuzzSettingRoundTrip<int>(text);
    fuzzSettingRoundTrip<qint64>(text);
    fuzzSettingRoundTrip<double>(text);
    fuzzSettingRoundTrip<QString>(text);

    (void)SnvCheckedNumber_c::parseInt(text, true);
    if (const auto real = MyThemeStoreRows_c::readReal(text)) {
        const double scale = MyThemeStoreRows_c::storedWindowScale(*real);
        if (!(scale >= MyThemeStoreRows_c::windowScaleMin && scale <= MyThemeStoreRows_c::windowScaleMax))
            std::abort();
    }
    (void)MyThemeStoreRows_c::readInt(text);
    (void)MyThemeStoreRows_c::readFlag(text);
    return 0;
}
