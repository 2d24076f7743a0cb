#include "core/net/frame_reader.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Feeds the input to the frame reader in chunks whose sizes come from the input itself.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FrameReader_c reader;
    size_t pos = 0;
    qsizetype delivered = 0;
    while (pos < size) {
        const size_t step = 1 + (data[pos] % 13);
        const size_t n = std::min(step, size - pos);
        const QByteArray chunk(reinterpret_cast<const char *>(data + pos), qsizetype(n));
        pos += n;
        const bool ok = reader.feed(chunk, [&](const QByteArray &payload) {
            delivered += payload.size();
            (void)QString::fromUtf8(payload);
            return true;
        });
        if (!ok)
            break;
    }
    (void)delivered;
    return 0;
}
