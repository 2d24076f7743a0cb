// Reads a hand-over message from its first argument and prints the parsed items, one a line
// ("none" when the message is refused). Built with the single-instance source under the
// float-to-integer overflow check, so an out-of-range conversion ends it with an error.
#include "core/system/single_instance.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const auto items = SingleInstancezq::parseMessage(QByteArray(argv[1]));
    if (!items) {
        std::puts("none");
        return 0;
    }
    for (const QString &item : *items)
        std::puts(item.toUtf8().constData());
    return 0;
}
