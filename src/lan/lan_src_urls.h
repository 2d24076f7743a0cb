#pragma once
// The addresses of this device's /getSrc: the per-run token that marks the program's own loopback
// requests, the files handed out for casting, and the choice of the host that faces an asker.

#include "lan/net_interface_info.h"

#include "core/media_src/my_src.h"

#include <QSet>
#include <QString>

#include <optional>

struct SnvLanRequest_c;

class SnvLanSrcUrls_c
{
public:
    // A random token made once per run; loopback requests that carry it are the program's own.
    static QString runToken();
    static bool isRunToken(const std::optional<QString> &token);
    // A loopback request that carries the run's token ("token" in its query).
    static bool isOwnRequest(const SnvLanRequest_c &request);
    // Sources this run handed to a renderer: served to it like the program's own sources.
    static void grantSource(const MySrc_c &src);
    static bool isGrantedSource(const MySrc_c &src);
    static bool isGrantedFile(const QString &path);
    static void resetForTest();

    // The address of `devices` on the asker's private IPv4 network, else "127.0.0.1".
    static QString hostFacing(const std::optional<QString> &asker, const QList<NetworkDevice> &devices);
    // The URI-component form of a source's text, "null" for none.
    static QString encodeSrcText(const std::optional<QString> &text);
};
