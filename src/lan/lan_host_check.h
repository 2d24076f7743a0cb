#pragma once
// Which `Host` headers the LAN server answers: a name of this device (its addresses, "localhost")
// with the server's port. A page of another site that reaches the port through a name of its own
// (DNS rebinding) sends that name and is refused.

#include <QByteArray>

#include <optional>

// No header (an HTTP/1.0 caller) passes; otherwise the host must be "localhost", a loopback
// address or an address of this device's interfaces, and a port, when given, the server's.
bool snvLanHostAllowed(const std::optional<QByteArray> &host, quint16 serverPort);
