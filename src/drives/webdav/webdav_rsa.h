#pragma once
// Decryption of the connection fields that the maker's server sends as hexadecimal RSA
// ciphertext (PKCS#1 v1.5 padding). The private key is the installation's: a PEM file
// "webdav_private_key.pem" in the program's configuration folder, readable by its owner only.
// The program carries no key of its own.

#include <QByteArray>
#include <QString>

#include <optional>

class WebdavRsa_c
{
public:
    // The key file's path ($XDG_CONFIG_HOME/sonvia/webdav_private_key.pem).
    static QString keyPath();
    // The key's PEM text; nothing when the file is missing, unreadable, or readable by others.
    static std::optional<QByteArray> readKey();
    // Whether the PEM text holds an RSA private key.
    static bool isPrivateKey(const QByteArray &pem);
    // The UTF-8 text of the hexadecimal ciphertext; nothing when it does not decrypt.
    static std::optional<QString> decryptHex(const QByteArray &pem, const QString &hex);
};
