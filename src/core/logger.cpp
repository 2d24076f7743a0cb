/*
 * Carries a log call from Loggerzq through redaction and JSON encoding to the listeners of the
 * root, and reads written files back into records. SnvLogger adds the listener that appends each
 * record to one of two files, and hooks Qt messages and std::terminate so that their errors take
 * the same path. The root's recursive lock guards the writer's setup and teardown too, which is
 * why code holding it may call setLevel, listen or log again. Nothing reaches a file before initDo
 * or after shutdown.
 */
#include "core/logger.h"

#include "core/json_node.h"
#include "core/log_redact.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRecursiveMutex>
#include <QStandardPaths>

#include <exception>
#include <map>

using namespace Qt::StringLiterals;

const LogzqLevel_c LogzqLevel_c::FINEST{u"FINEST"_s, 300};
const LogzqLevel_c LogzqLevel_c::FINER{u"FINER"_s, 400};
const LogzqLevel_c LogzqLevel_c::FINE{u"FINE"_s, 500};
const LogzqLevel_c LogzqLevel_c::CONFIG{u"CONFIG"_s, 700};
const LogzqLevel_c LogzqLevel_c::INFO{u"INFO"_s, 800};
const LogzqLevel_c LogzqLevel_c::WARNING{u"WARNING"_s, 900};
const LogzqLevel_c LogzqLevel_c::SEVERE{u"SEVERE"_s, 1000};
const LogzqLevel_c LogzqLevel_c::SHOUT{u"SHOUT"_s, 1200};

// Written after each record and used by parseLogText to split, so changing it makes existing files
// read back as one unparsable piece.
const QString SnvLogger::separator = u"\r\n\r\n----Sonvia----\r\n\r\n"_s;

namespace {

// All logging state, behind one recursive lock: the program logs from the loop, but a worker
// thread that logs must not corrupt the files, and a listener may log again.
struct RootState
{
    QRecursiveMutex mutex;
    int levelValue = 800;
    QString levelName = u"INFO"_s;
    qint64 nextSequence = 0;
    int nextListenerId = 1;
    std::map<int, LogzqRoot_c::Listener> listeners;
};

RootState &root()
{
    static RootState *state = new RootState(); // never destroyed: loggers may run at exit
    return *state;
}

} // namespace

// ---- LogzqRoot_c ----

void LogzqRoot_c::setLevel(const LogzqLevel_c &level)
{
    auto &r = root();
    QMutexLocker lock(&r.mutex);
    r.levelValue = level.value;
    r.levelName = level.name;
}

LogzqLevel_c LogzqRoot_c::level()
{
    auto &r = root();
    QMutexLocker lock(&r.mutex);
    return {r.levelName, r.levelValue};
}

int LogzqRoot_c::listen(Listener listener)
{
    auto &r = root();
    QMutexLocker lock(&r.mutex);
    // Ids start at 1 and are not reused, so the 0 in a fresh WriterState matches no listener.
    const int id = r.nextListenerId++;
    r.listeners.emplace(id, std::move(listener));
    return id;
}

void LogzqRoot_c::unlisten(int id)
{
    auto &r = root();
    QMutexLocker lock(&r.mutex);
    r.listeners.erase(id);
}

void LogzqRoot_c::publish(const LogzqLevel_c &level, const QString &loggerName, const QString &message)
{
    auto &r = root();
    // Held during delivery, so records from several threads reach the listeners one at a time in
    // sequence order. A listener that logs re-enters here, and its record is delivered completely
    // before the outer one goes on.
    QMutexLocker lock(&r.mutex);
    if (level.value < r.levelValue)
        return;
    // The sequence number is taken after the level check, so dropped records leave no gaps.
    LogzqPlatformRecord_c record{level, message, loggerName, QDateTime::currentDateTime(),
                                 r.nextSequence++};
    // Copy: a listener may add or remove listeners.
    const auto listeners = r.listeners;
    // A listener removed during delivery still gets this record from the copy; one added then sees
    // only later records.
    for (const auto &[id, listener] : listeners) {
        try {
            listener(record);
        } catch (...) {
            // A failing listener must not break logging.
        }
    }
}

// ---- LogzqItem ----

QString LogzqItem::toJson() const
{
    // Written by hand to keep prefix before msg; QJsonObject would sort the keys.
    QString out = u"{\"prefix\":"_s;
    JsonNode_c::appendString(out, prefix.value_or(QString()));
    out += u",\"msg\":["_s;
    // A missing list is written as [] and a missing prefix as "", so an item read back has both
    // set where the original had neither.
    if (msg) {
        bool first = true;
        for (const auto &m : *msg) {
            if (!first)
                out += u',';
            first = false;
            JsonNode_c::appendString(out, m);
        }
    }
    out += u"]}"_s;
    return out;
}

LogzqItem LogzqItem::fromJson(const QVariantMap &map)
{
    LogzqItem item;
    const auto p = map.value(u"prefix"_s);
    if (p.isValid() && !p.isNull())
        item.prefix = p.toString();
    const auto m = map.value(u"msg"_s);
    if (m.isValid() && !m.isNull() && m.canConvert<QVariantList>()) {
        QStringList list;
        for (const auto &e : m.toList())
            list << JsonNode_c::variantText(e);
        item.msg = list;
    }
    return item;
}

LogzqItem LogzqItem::fromJsonStr(const QString &text)
{
    QJsonParseError error{};
    const auto doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Valid JSON that is not an object, such as an array, is also kept as plain text.
    if (error.error == QJsonParseError::NoError && doc.isObject())
        return fromJson(doc.object().toVariantMap());
    return LogzqItem(std::nullopt, QStringList{text});
}

QString LogzqItem::toString() const
{
    QString out = u"{prefix: "_s + prefix.value_or(QString()) + u", msg: ["_s;
    if (msg)
        out += msg->join(u", "_s);
    out += u"]}"_s;
    return out;
}

// ---- Loggerzq ----

void Loggerzq::log(const LogzqLevel_c &level, const LogzqItem &item) const
{
    // publish checks the level again, because it may change between the two calls.
    if (level.value < LogzqRoot_c::level().value)
        return; // dropped anyway: skip the redaction and the JSON
    LogzqItem safe;
    // An absent prefix or list stays absent rather than becoming an empty one.
    if (item.prefix)
        safe.prefix = LogzqRedact_c::text(*item.prefix);
    if (item.msg) {
        QStringList msgs;
        msgs.reserve(item.msg->size());
        for (const auto &m : *item.msg)
            msgs << LogzqRedact_c::text(m);
        safe.msg = msgs;
    }
    // Encoding comes after redaction, so the patterns see each text as the caller wrote it,
    // without the extra JSON escaping.
    LogzqRoot_c::publish(level, m_name, safe.toJson());
}

const Loggerzq &Loggerzq::to()
{
    // Never deleted, so code that runs at exit and the terminate handler can still log through it.
    static const Loggerzq *instance = new Loggerzq(u"Global"_s);
    return *instance;
}

// ---- LogzqRecord ----

QString LogzqRecord::getJsonStr(const LogzqLevel_c &level, const QString &loggerName,
                                const QString &message, qint64 sequenceNumber, const QDateTime &time)
{
    QString out = u"{\"levelValue\":"_s + QString::number(level.value) + u",\"levelName\":"_s;
    JsonNode_c::appendString(out, level.name);
    out += u",\"message\":"_s;
    // For records from Loggerzq the message is already an item's JSON text, so it is escaped a
    // second time here. fromJson reverses both steps: the outer parse yields the message, and
    // LogzqItem::fromJsonStr parses that.
    JsonNode_c::appendString(out, message);
    out += u",\"loggerName\":"_s;
    JsonNode_c::appendString(out, loggerName);
    // Milliseconds since the epoch, so reading does not depend on the time zone of the writer.
    out += u",\"time\":"_s + QString::number(time.toMSecsSinceEpoch());
    out += u",\"sequenceNumber\":"_s + QString::number(sequenceNumber);
    out += u",\"content\":\"null\"}"_s;
    return out;
}

QString LogzqRecord::getJsonStrByLogRecord(const LogzqPlatformRecord_c &record)
{
    return getJsonStr(record.level, record.loggerName, record.message, record.sequenceNumber,
                      record.time);
}

// Leaves out the parsed item, which fromJson can rebuild from the message, and the constant
// content field.
QVariantMap LogzqRecord::toJson() const
{
    return {{u"levelValue"_s, level.value},
            {u"levelName"_s, level.name},
            {u"message"_s, message},
            {u"loggerName"_s, loggerName},
            {u"time"_s, time.toMSecsSinceEpoch()},
            {u"sequenceNumber"_s, sequenceNumber}};
}

QString LogzqRecord::toString() const
{
    return u"{levelValue: "_s + QString::number(level.value) + u", levelName: "_s + level.name +
           u", message: "_s + message + u", loggerName: "_s + loggerName + u", time: "_s +
           QString::number(time.toMSecsSinceEpoch()) + u", sequenceNumber: "_s +
           QString::number(sequenceNumber) + u"}"_s;
}

LogzqRecord LogzqRecord::fromJson(const QVariantMap &map)
{
    auto text = [&](const QString &key) {
        const auto v = map.value(key);
        return (v.isValid() && !v.isNull()) ? JsonNode_c::variantText(v) : QString();
    };
    // Falls back to def when the key is missing, null or not convertible. A number stored as a
    // string is accepted.
    auto integer = [&](const QString &key, qint64 def) {
        const auto v = map.value(key);
        bool ok = false;
        const auto n = v.toLongLong(&ok);
        return (v.isValid() && !v.isNull() && ok) ? n : def;
    };
    LogzqRecord r;
    // -777 lies below all the named levels and marks a record whose level could not be read.
    r.level = {text(u"levelName"_s), int(integer(u"levelValue"_s, -777))};
    r.message = text(u"message"_s);
    r.loggerName = text(u"loggerName"_s);
    r.time = QDateTime::fromMSecsSinceEpoch(integer(u"time"_s, 0));
    r.sequenceNumber = integer(u"sequenceNumber"_s, -1);
    r.item = LogzqItem::fromJsonStr(r.message);
    return r;
}

LogzqRecord LogzqRecord::fromJsonStr(const QString &text)
{
    QJsonParseError error{};
    const auto doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error == QJsonParseError::NoError && doc.isObject())
        return fromJson(doc.object().toVariantMap());
    LogzqRecord r;
    r.level = {QString(), -777};
    // The raw piece is kept as the message, so a damaged record can still be shown. Its item stays
    // empty, unlike in fromJson.
    r.message = text;
    r.time = QDateTime::fromMSecsSinceEpoch(0);
    r.item = LogzqItem();
    r.loggerName = QString();
    r.sequenceNumber = -1;
    return r;
}

QList<LogzqRecord> LogzqRecord::parseLogText(const QString &text)
{
    QList<LogzqRecord> out;
    const auto pieces = text.split(SnvLogger::separator);
    for (const auto &piece : pieces) {
        // The writer puts a newline after each separator. That newline leads the next piece, where
        // the JSON parser skips it as whitespace, and after the last record it forms a blank piece
        // that is dropped here.
        if (piece.trimmed().isEmpty())
            continue;
        out << fromJsonStr(piece);
    }
    return out;
}

QList<LogzqRecord> LogzqRecord::readLogFile(const QString &path)
{
    QFile f(path);
    // Any failure to open looks the same to the caller as a file without records.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return parseLogText(QString::fromUtf8(f.readAll()));
}

// ---- SnvLogger ----

namespace {

struct LogFileState
{
    QString path;
    // Null while closed; writeRecord then drops the record.
    QFile *file = nullptr;
    // Records counted in this run since the file was last emptied, not the number of records in
    // the file.
    int counter = 0;
};

struct WriterState
{
    bool initialised = false;
    int listenerId = 0;
    LogFileState err;
    LogFileState info;
    // The handlers found at initDo. The hooks pass on to them, and shutdown puts them back.
    QtMessageHandler previousQtHandler = nullptr;
    std::terminate_handler previousTerminate = nullptr;
};

WriterState &writer()
{
    static WriterState *state = new WriterState();
    return *state;
}

void prepareFile(const QString &path)
{
    QFileInfo fi(path);
    if (!fi.exists()) {
        QDir().mkpath(fi.absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return;
    }
    // Only a file above the limit is emptied; one of exactly maxStartSize bytes is kept. Size is
    // checked just here, at start, while a running log is bounded by its record count.
    if (fi.size() > SnvLogger::maxStartSize)
        QFile::resize(path, 0);
}

// Expects a closed state: the old file pointer is overwritten, not deleted.
void openFile(LogFileState &s, const QString &path)
{
    s.path = path;
    s.counter = 0;
    s.file = new QFile(path);
    // Unbuffered: each record reaches the file at once (nothing flushes explicitly).
    s.file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
}

// Called by publish as a listener, so the root lock is already held and protects the counters and
// files.
void writeRecord(const LogzqPlatformRecord_c &record)
{
    auto &w = writer();
    const QString piece = LogzqRecord::getJsonStrByLogRecord(record) + SnvLogger::separator;
    // CONFIG (700) and INFO (800) go to the info file; WARNING (900) and above go to the error
    // file.
    LogFileState &target = record.level.value < 900 ? w.info : w.err;
    if (!target.file)
        return;
    target.counter += 1;
    // With a limit of 5000, the 5001st record empties the file, including what earlier runs left,
    // and is then written as its first. Append mode makes the write land at the new end without a
    // seek.
    if (target.counter > SnvLogger::maxRecordsPerRun) {
        target.counter = 0;
        target.file->resize(0);
    }
    target.file->write((piece + u'\n').toUtf8());
}

// Stops recursion when reporting a message makes Qt emit another critical one on the same thread;
// that one goes only to the previous handler. Per thread, so that reports on other threads are not
// suppressed.
thread_local bool t_inQtHandler = false;

void qtMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    auto &w = writer();
    if ((type == QtCriticalMsg || type == QtFatalMsg) && !t_inQtHandler) {
        t_inQtHandler = true;
        // Qt may leave the file and function pointers null, and QString::number still prints the
        // line, so an empty context reads ":0 ".
        const QString ctx = QString::fromUtf8(context.file ? context.file : "") + u':' +
                            QString::number(context.line) + u' ' +
                            QString::fromUtf8(context.function ? context.function : "");
        SnvLogger::reportToolkitError(
            QString::fromUtf8(context.category ? context.category : "qt"), msg, ctx, QString());
        t_inQtHandler = false;
    }
    // Every message is passed on, logged or not, so the usual Qt output continues.
    if (w.previousQtHandler)
        w.previousQtHandler(type, context, msg);
}

void terminateHandler()
{
    QString error = u"terminate called"_s;
    // Null when terminate was called without an active exception; the default text then stands.
    if (auto ex = std::current_exception()) {
        try {
            std::rethrow_exception(ex);
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        } catch (...) {
            error = u"unknown exception"_s;
        }
    }
    // Logged before the previous handler runs, since that one normally ends the process.
    SnvLogger::reportAsyncError(error, QString());
    auto prev = writer().previousTerminate;
    if (prev && prev != terminateHandler)
        prev();
    // A terminate handler must not return, so this covers a previous handler that is absent or
    // does.
    std::abort();
}

} // namespace

void SnvLogger::initDo(const QString &hideDirectory)
{
    auto &r = root();
    // Held for the whole setup, so two threads cannot both pass the check below. A later call does
    // nothing, even with another directory.
    QMutexLocker lock(&r.mutex);
    auto &w = writer();
    if (w.initialised)
        return;
    LogzqRoot_c::setLevel(LogzqLevel_c::CONFIG);

    QString base = hideDirectory;
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const QString dir = QDir(base).filePath(u"sonapp/log"_s);
    const QString errPath = QDir(dir).filePath(u"error.log"_s);
    const QString infoPath = QDir(dir).filePath(u"info.log"_s);
    // Trimming by path comes before opening, so the append handles start on files of acceptable
    // size.
    prepareFile(errPath);
    prepareFile(infoPath);
    openFile(w.err, errPath);
    openFile(w.info, infoPath);

    // Added once both files are open, and before the hooks, so the first error they report already
    // has a writer.
    w.listenerId = LogzqRoot_c::listen(writeRecord);
    w.previousQtHandler = qInstallMessageHandler(qtMessageHandler);
    w.previousTerminate = std::set_terminate(terminateHandler);
    w.initialised = true;
}

// Empty before initDo and after shutdown.
QString SnvLogger::errLogFile()
{
    QMutexLocker lock(&root().mutex);
    return writer().err.path;
}

QString SnvLogger::infoLogFile()
{
    QMutexLocker lock(&root().mutex);
    return writer().info.path;
}

bool SnvLogger::isInitialised()
{
    QMutexLocker lock(&root().mutex);
    return writer().initialised;
}

bool SnvLogger::reportAsyncError(const QString &error, const QString &stack)
{
    // An empty stack still takes its place in the list, so the positions stay fixed.
    Loggerzq::to().severe(LogzqItem(u"PlatformDispatcher Error"_s, QStringList{error, stack}));
    return true;
}

void SnvLogger::reportToolkitError(const QString &library, const QString &error,
                                   const QString &context, const QString &stack)
{
    Loggerzq::to().severe(
        LogzqItem(u"Vistra Error"_s, QStringList{library, error, context, stack}));
}

void SnvLogger::shutdown()
{
    auto &r = root();
    QMutexLocker lock(&r.mutex);
    auto &w = writer();
    if (!w.initialised)
        return;
    // Detached first, so no record can arrive for a file that is being closed.
    LogzqRoot_c::unlisten(w.listenerId);
    // Puts back the handlers saved by initDo, replacing any installed since then.
    qInstallMessageHandler(w.previousQtHandler);
    std::set_terminate(w.previousTerminate);
    for (LogFileState *s : {&w.err, &w.info}) {
        delete s->file;
        s->file = nullptr;
        s->counter = 0;
        s->path.clear();
    }
    // Clears the initialised flag as well, so initDo can run again. The root level stays as it is.
    w = WriterState();
}
