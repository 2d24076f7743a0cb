// Log files, log items, JSON integer lists, colours and the redactor: any input is read without
// crashing, every log piece becomes a record, and an Authorization credential is always masked.
#include "core/log_redact.h"
#include "core/logger.h"
#include "core/parsezq.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const auto records = LogzqRecord::parseLogText(text);
    qsizetype pieces = 0;
    for (const auto &piece : text.split(SnvLogger::separator))
        pieces += piece.trimmed().isEmpty() ? 0 : 1;
    if (records.size() != pieces)
        std::abort(); // a damaged file still shows every piece

    LogzqItem::fromJsonStr(text);
    Parsezq_c::tryParseStringToListInt(text);
    VistraParsezq_c::parseString2Color(text);

    const QString redacted = LogzqRedact_c::text(text);
    if (!text.contains(u"://") && text.contains(u"Authorization: Bearer abc") &&
        redacted.contains(u"Authorization: Bearer abc"))
        std::abort(); // a credential after Authorization never survives (the same words elsewhere may)
    return 0;
}
