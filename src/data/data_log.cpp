/*
 * Each accessor builds its logger on the first call and returns that same object afterwards, so
 * callers may keep the reference.
 */
#include "data/data_log.h"

#include "core/logger.h"

using namespace Qt::StringLiterals;

const Loggerzq &snvPlaylistStoreLog()
{
    static const Loggerzq log(u"PlaylistStore"_s);
    return log;
}

const Loggerzq &snvLyricStoreLog()
{
    static const Loggerzq log(u"LyricStore"_s);
    return log;
}

const Loggerzq &snvWebdavStoreLog()
{
    static const Loggerzq log(u"WebdavStore"_s);
    return log;
}

const Loggerzq &snvGlobalStoreLog()
{
    static const Loggerzq log(u"GlobalStore"_s);
    return log;
}
