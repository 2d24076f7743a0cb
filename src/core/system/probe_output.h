#pragma once
// The JSON that ffprobe and the probe worker print keeps tag bytes as the file holds them, so a
// text may not be UTF-8 (GBK tags of any container). Each such JSON string is decoded on its own.
//
//   const QByteArray utf8 = snvProbeOutputUtf8(run.out, SnvGbkText_c::decodeUtf8OrGbk);
//   QJsonDocument::fromJson(utf8);

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// `out` with every JSON string whose bytes are not valid UTF-8 replaced by the text that `decoder`
// gives for them (UTF-8 with replacement when there is no decoder or it gives nothing); strings
// that are valid UTF-8, and everything outside strings, stay as they are.
QByteArray snvProbeOutputUtf8(const QByteArray &out,
                              const std::function<std::optional<QString>(const QByteArray &)> &decoder);
