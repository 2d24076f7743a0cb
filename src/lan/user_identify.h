#pragma once
// The identity sign that ties a LAN request to an account: the lower-case hex MD5 of a salt
// followed by the uid in decimal. Every copy that is to accept another's sign uses the same salt;
// the salt is a setting (SONVIA_LAN_SIGN_SALT overrides its default) rather than a constant.

#include <QString>

class UserIdentify_c
{
public:
    // The sign of a uid (cached per uid for the life of the process).
    static QString identify(qint64 uid);

    // The salt in use.
    static QString salt();
    static const QString &defaultSalt();
    // Replaces the salt and empties the sign cache.
    static void setSalt(const QString &salt);
};
