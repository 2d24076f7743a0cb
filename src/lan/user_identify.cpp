/*
 * Computes the sign of a uid from a process-wide salt and remembers it. Salt and cache live in one
 * state object, because cached signs are valid only for the salt that made them.
 */
#include "lan/user_identify.h"

#include "core/utilzq.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

struct UserIdentifyState_c
{
    QString salt;
    QHash<qint64, QString> signs;
};

UserIdentifyState_c &userIdentifyState()
{
    // Built on first use, so later changes to the environment variable have no effect; an empty
    // variable counts as unset.
    static UserIdentifyState_c s = [] {
        UserIdentifyState_c st;
        const QString env = qEnvironmentVariable("SONVIA_LAN_SIGN_SALT");
        st.salt = env.isEmpty() ? UserIdentify_c::defaultSalt() : env;
        return st;
    }();
    return s;
}

} // namespace

const QString &UserIdentify_c::defaultSalt()
{
    static const QString s = u"SNVLAN7Q4ZK2M9XR8WT"_s;
    return s;
}

QString UserIdentify_c::salt() { return userIdentifyState().salt; }

void UserIdentify_c::setSalt(const QString &salt)
{
    UserIdentifyState_c &s = userIdentifyState();
    s.salt = salt;
    // Signs made with the old salt would otherwise still be returned.
    s.signs.clear();
}

QString UserIdentify_c::identify(qint64 uid)
{
    UserIdentifyState_c &s = userIdentifyState();
    auto it = s.signs.constFind(uid);
    if (it != s.signs.constEnd())
        return *it;
    const QString sign = MyGlobalUtil_c::md5((s.salt + QString::number(uid)).toUtf8());
    s.signs.insert(uid, sign);
    return sign;
}
