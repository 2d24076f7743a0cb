#pragma once
// Releases and notices as the server describes them, the release branches, and the order of the
// client download list.

#include <QList>
#include <QString>

#include <optional>

class JsonNode_c;

// The release branches; BMain has the index 0 and BSPA4 the index 1.
enum class MyAppBranchType_e { BMain, BSPA4, BSPEXAMINE, BSPEXAMINELIMIT, Undefined };

class MyAppBranchType_c
{
public:
    // "Main", "SPA4", "SPEXAMINE", "SPEXAMINELIMIT"; anything else Undefined.
    static MyAppBranchType_e fromString(const QString &text);
    // "MyAppBranchType_e." followed by the member's name.
    static QString toString(MyAppBranchType_e branch);
    static int index(MyAppBranchType_e branch) { return int(branch); }
};

// One download of a release.
class ProcedureUpdateDownlistEntity_c
{
public:
    QString name;
    QString depict;
    QString link;

    // Throws JsonTypeError_c for a value of another type than text.
    static ProcedureUpdateDownlistEntity_c fromJson(const JsonNode_c &obj);
    JsonNode_c toJson() const;
    bool operator==(const ProcedureUpdateDownlistEntity_c &) const = default;
};

// A release.
class ProcedureUpdateEntity_c
{
public:
    explicit ProcedureUpdateEntity_c(int necessary, int version = -1, int access = -1, int important = -1,
                                     qint64 created_time = -1, QString type = QStringLiteral("android"),
                                     QString branch = QStringLiteral("Main"), QString name = QString(),
                                     QString version_str = QString(), QString link = QString(),
                                     QString depict = QString(), QString log = QString());

    QString name;
    int version = -1;
    QString version_str;
    QString type;
    QString branch;
    int access = -1;
    int important = -1;
    int necessary = -1;
    QString link;
    QString depict;
    QString log;
    qint64 created_time = -1;
    QList<ProcedureUpdateDownlistEntity_c> downlist;

    bool isImportant() const { return important == 100; }
    bool isNecessary() const { return necessary == 100; }

    // Throws JsonTypeError_c when a key holds another JSON type than its own (also the keys that
    // are read but not kept). A "downlist" text that does not decode is logged; the entries read
    // before the error stay.
    static ProcedureUpdateEntity_c fromJson(const JsonNode_c &obj);

    // The weight of a release in the client download list (higher first): the platform weight
    // ("android" 10, "ios" 9, "windows" 8, "macos" 7, "linux" 6, else 0) + 50 - 10 x the index
    // of its branch.
    int downloadWeight() const;
    // Sorts releases by falling weight.
    static void sortDownloadList(QList<ProcedureUpdateEntity_c> &list);
};

// A notice for the users.
class ProcedureNoticeEntity_c
{
public:
    int id = -1;
    QString title;
    QString content; // Markdown
    qint64 created_time = -1;

    // Throws JsonTypeError_c on a wrongly typed value (also "uid", "access", "state" and
    // "lasted_time", which are read but not kept).
    static ProcedureNoticeEntity_c fromJson(const JsonNode_c &obj);
};

// The code span of a time in seconds in local time ("` YYYY-MM-DD HH:MM `"), or nothing when the
// time is not above 0.
std::optional<QString> snvUpdateTimeSpan(qint64 seconds);
