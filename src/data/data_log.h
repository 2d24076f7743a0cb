#pragma once
// The named loggers on which the records of this layer report read errors.

class Loggerzq;

const Loggerzq &snvPlaylistStoreLog();
const Loggerzq &snvLyricStoreLog();
const Loggerzq &snvWebdavStoreLog();
const Loggerzq &snvGlobalStoreLog();
