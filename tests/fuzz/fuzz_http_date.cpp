// HTTP dates from outside (Last-Modified, Date, If-Modified-Since): any text is read without
// crashing, and a date that reads is written so that it reads back as the same second.
#include "playback/proxy/http_date.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto time = HttpDate::parse(text);
    if (!time)
        return 0;
    if (!time->isValid())
        std::abort(); // an answer is a real time
    const QString written = HttpDate::format(*time);
    const auto again = HttpDate::parse(written);
    if (time->date().year() >= 1 && time->date().year() <= 9999
        && (!again || again->toSecsSinceEpoch() != time->toSecsSinceEpoch()))
        std::abort();
    return 0;
}
