// The hand-over message a later launch writes to the running process (any local process of the
// user may write it): any bytes are read without crashing; an accepted message is within the
// size limit, and a refused one says why.
#include "core/system/single_instance.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const auto args = SingleInstancezq::parseMessage(bytes, &error);
    if (args && bytes.size() > SingleInstancezq::maxMessageBytes)
        std::abort();
    if (!args && error.isEmpty())
        std::abort();
    return 0;
}
