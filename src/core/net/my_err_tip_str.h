#pragma once
// User messages by answer code. The default table (_instance) holds the general messages; calls
// make small tables of their own for codes that mean something particular to them.

#include <QMap>
#include <QString>

#include <optional>

class MyErrTipStr_c
{
public:
    explicit MyErrTipStr_c(bool doInit = false, QMap<int, QString> tip = {});

    QMap<int, QString> errTip;

    void addAll(const QMap<int, QString> &rows);
    std::optional<QString> get(int code) const;
    // The table's row; the server's tip for 1777/2777/4777/5777 (even empty); a non-empty tip;
    // the table's row for -1.
    std::optional<QString> tryGet(int code, const QString &tip) const;
    // tryGet, else "未知错误，请更新Sonvia查看" for a positive code, else the empty text.
    QString mustGet(int code, const QString &tip) const;

    static MyErrTipStr_c &_instance();
    static bool isServerTipCode(int code) { return code == 1777 || code == 2777 || code == 4777 || code == 5777; }
};
