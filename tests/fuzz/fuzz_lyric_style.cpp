// Lyric style rows (JSON written by earlier versions or edited by hand): every style reads any
// text without crashing, and the text it writes reads back as the same style.
#include "overlay/lyric_barrage_style.h"
#include "overlay/lyric_desktop_style.h"
#include "overlay/lyric_scroll_style.h"
#include "overlay/lyric_statu_bar_style.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

template<typename Style>
void fuzzLyricStyleRoundTrip(const QString &text)
{
    const Style style = Style::fromJsonStr(text);
    const QString written = style.toJsonStr();
    if (Style::fromJsonStr(written).toJsonStr() != written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    fuzzLyricStyleRoundTrip<MyLyricDesktopStyle_c>(text);
    fuzzLyricStyleRoundTrip<MyLyricStatuBarStyle_c>(text);
    fuzzLyricStyleRoundTrip<MyLyricBarrageStyle_c>(text);
    fuzzLyricStyleRoundTrip<MyLyricScrollStyle_c>(text);
    return 0;
}
