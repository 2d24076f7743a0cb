#pragma once
// The log viewer ("/setting/hideSetting/log"): the records of the error log or the info log,
// newest first. Each file is read the first time its view is shown and again on refresh; the
// page never writes the files.

#include "core/logger.h"
#include "core/stream.h"
#include "shell/page_frame.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

template<typename T>
class MyListController;

class LogPage : public MyPageBase
{
    Q_OBJECT
public:
    explicit LogPage(QWidget *parent = nullptr);
    ~LogPage() override;

    // True for the error log, false for the info log.
    Streamzq_c<bool> view{true, true};
    std::optional<QList<LogzqRecord>> errRecords;
    std::optional<QList<LogzqRecord>> infoRecords;
    std::shared_ptr<MyListController<LogzqRecord>> controller;
    // How many times each file was read (tests).
    int errReads = 0;
    int infoReads = 0;

    // Reads the view's file, newest record first, and keeps the list as that view's records.
    QList<LogzqRecord> reload(bool errorView);
    QCoro::Task<void> setViewType(bool errorView);
    QCoro::Task<bool> refresh();

    // The pieces of a log file's text as records, newest first (blank pieces skipped).
    static QList<LogzqRecord> parseNewestFirst(const QString &text);
    // The row's two time lines and the sheet's time, in local time.
    static QString dateLine(const QDateTime &time);
    static QString timeLine(const QDateTime &time);
    static QString sheetTime(const QDateTime &time);
    // "[" + messages joined by ", " + "]" ("" for a record without messages).
    static QString messagesLine(const LogzqRecord &record);
    static QColor levelColor(const LogzqRecord &record);
    void showDetail(const LogzqRecord &record);

private:
    QWidget *buildBar();
    QWidget *buildList();
};
