#pragma once
// Named loggers, structured log items, the log-file writer and the reader of log files.
//
//   Loggerzq::to().severe(LogzqItem(u"MyClass.method"_s, {error}));
//   static Loggerzq mylog(u"SettingStore"_s);   // one per store
//
// Every text of a LogzqItem passes through LogzqRedact_c::text (log_redact.h) before it becomes a
// record, so tokens, cookies, passwords and URL query values never reach a log file.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class QFile;

// A level of the hierarchical logging facility: a name and a value.
struct LogzqLevel_c
{
    QString name;
    int value = 0;

    static const LogzqLevel_c FINEST;  // 300
    static const LogzqLevel_c FINER;   // 400
    static const LogzqLevel_c FINE;    // 500
    static const LogzqLevel_c CONFIG;  // 700
    static const LogzqLevel_c INFO;    // 800
    static const LogzqLevel_c WARNING; // 900
    static const LogzqLevel_c SEVERE;  // 1000
    static const LogzqLevel_c SHOUT;   // 1200

    bool operator==(const LogzqLevel_c &o) const { return value == o.value && name == o.name; }
};

// One record of the logging facility, as the root's record stream delivers it.
struct LogzqPlatformRecord_c
{
    LogzqLevel_c level;
    QString message;
    QString loggerName;
    QDateTime time;
    qint64 sequenceNumber = 0;
};

// The root of the logging facility: the root level and the synchronous stream of every record.
class LogzqRoot_c
{
public:
    using Listener = std::function<void(const LogzqPlatformRecord_c &)>;

    // Records below this level are dropped (default INFO, as the platform's default).
    static void setLevel(const LogzqLevel_c &level);
    static LogzqLevel_c level();
    // Adds a listener to the root's record stream; returns its id.
    static int listen(Listener listener);
    static void unlisten(int id);
    // Makes a record (when its level is loggable) and delivers it synchronously to every listener.
    static void publish(const LogzqLevel_c &level, const QString &loggerName, const QString &message);
};

// A small structured log item: a prefix naming the place and a list of message texts.
class LogzqItem
{
public:
    LogzqItem() = default;
    LogzqItem(std::optional<QString> prefix, std::optional<QStringList> msg = std::nullopt)
        : prefix(std::move(prefix)), msg(std::move(msg))
    {
    }
    LogzqItem(const char *prefix, std::optional<QStringList> msg = std::nullopt)
        : prefix(QString::fromUtf8(prefix)), msg(std::move(msg))
    {
    }

    std::optional<QString> prefix;
    std::optional<QStringList> msg;

    // {"prefix": prefix or "", "msg": msg or []}, keys in that order.
    QString toJson() const;
    static LogzqItem fromJson(const QVariantMap &map);
    // A JSON object text read with fromJson; anything else: no prefix, msg = [text].
    static LogzqItem fromJsonStr(const QString &text);
    // {prefix: A, msg: [x, y]}
    QString toString() const;

    bool operator==(const LogzqItem &o) const { return prefix == o.prefix && msg == o.msg; }
};

// A named logger of the facility.
class Loggerzq
{
public:
    explicit Loggerzq(QString name) : m_name(std::move(name)) {}

    void severe(const LogzqItem &item) const { log(LogzqLevel_c::SEVERE, item); }
    void warning(const LogzqItem &item) const { log(LogzqLevel_c::WARNING, item); }
    void info(const LogzqItem &item) const { log(LogzqLevel_c::INFO, item); }
    void config(const LogzqItem &item) const { log(LogzqLevel_c::CONFIG, item); }
    // Logs the item's JSON text (its texts redacted) at `level`.
    void log(const LogzqLevel_c &level, const LogzqItem &item) const;

    const QString &name() const { return m_name; }

    // The default logger "Global".
    static const Loggerzq &to();

private:
    QString m_name;
};

// One record as read back from a log file.
class LogzqRecord
{
public:
    LogzqLevel_c level;
    QString message;
    QString loggerName;
    QDateTime time;
    qint64 sequenceNumber = -1;
    LogzqItem item;

    // The JSON text of step 1 of the file format.
    static QString getJsonStrByLogRecord(const LogzqPlatformRecord_c &record);
    static QString getJsonStr(const LogzqLevel_c &level, const QString &loggerName,
                              const QString &message, qint64 sequenceNumber, const QDateTime &time);

    // {levelValue, levelName, message, loggerName, time (ms), sequenceNumber}
    QVariantMap toJson() const;
    QString toString() const;
    static LogzqRecord fromJson(const QVariantMap &map);
    // One piece of a file; a piece that is not a JSON object gives level -777 and the piece as message.
    static LogzqRecord fromJsonStr(const QString &text);

    // Splits a whole file's text at the separator and reads every non-blank piece (file order).
    static QList<LogzqRecord> parseLogText(const QString &text);
    // Reads a log file (UTF-8) with parseLogText; a missing file gives an empty list.
    static QList<LogzqRecord> readLogFile(const QString &path);
};

// The log files and the record writer.
class SnvLogger
{
public:
    static const QString separator; // "\r\n\r\n----Sonvia----\r\n\r\n"
    static constexpr qint64 maxStartSize = 7340031;
    static constexpr int maxRecordsPerRun = 5000;

    // Sets logging up once (root level CONFIG, files under <hideDirectory>/sonapp/log, writer,
    // error hooks). An empty hideDirectory falls back to the application's local data folder.
    // Synchronous inside; a Task-returning wrapper lives with the shell's start sequence.
    static void initDo(const QString &hideDirectory);

    static QString errLogFile();
    static QString infoLogFile();
    static bool isInitialised();

    // Logs an uncaught asynchronous error ("PlatformDispatcher Error"); answers true (handled).
    static bool reportAsyncError(const QString &error, const QString &stack);
    // Logs an uncaught error of the UI toolkit ("Vistra Error").
    static void reportToolkitError(const QString &library, const QString &error,
                                   const QString &context, const QString &stack);

    // Tests: detaches the writer, closes the files, resets counters and hooks.
    static void shutdown();
};
