#pragma once
// Settings rows of the playback stores, read and written through the shell's AppHooks_c (the
// database's settings rows). A value equal to its default deletes the row.

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class SrcSettings_c
{
public:
    // The text of a real as the rows hold it: "0.8", "1.3", "2.0".
    static QString realText(double value);
    static void write(int key, double value, double defaultValue);
    static void writeBool(int key, bool value, std::optional<bool> deleteAt);
    static void writeInt(int key, qint64 value, std::optional<qint64> deleteAt);
    static void writeText(int key, std::optional<QString> text);
    static QCoro::Task<std::optional<QString>> read(int key);
};
