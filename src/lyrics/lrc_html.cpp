/*
 * Runs a line through one decoder, built on first use.
 */
#include "lyrics/lrc_html.h"

#include "core/text/html_unescape.h"

std::optional<QString> LrcHtml_c::unescape(QStringView line)
{
    static const HtmlUnescapeSmall decoder;
    return decoder.convert(line.toString());
}
