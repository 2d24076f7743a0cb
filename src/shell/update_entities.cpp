/*
 * Turns JSON nodes into releases, their downloads and notices, and ranks releases for the download
 * list. A key that is absent or null falls back to a default, while a value of the wrong kind
 * throws JsonTypeError_c out of fromJson. The text under "downlist" is handled last and
 * differently: its errors are caught and logged, so they cost downloads but not the release.
 * Sorting rests on downloadWeight, which reads the type and branch texts kept by fromJson.
 */
#include "shell/update_entities.h"

#include "core/json_node.h"
#include "core/logger.h"
#include "core/net/platformzq.h"

#include <QDateTime>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const Loggerzq &updateEntityLog()
{
    static const Loggerzq log(u"ProcedureUpdateEntity_c"_s);
    return log;
}

// An int key: absent or null gives `def`; a number beyond int is a type error too.
int updateIntOr(const JsonNode_c &obj, const QString &key, int def)
{
    const std::optional<qint64> v = obj.optInt(key);
    if (!v)
        return def;
    // The range is tested on the 64-bit value, before the cast could change it: 2147483648 throws
    // here instead of turning into some other int.
    if (*v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        throw JsonTypeError_c(u"type 'int' is out of range for '"_s + key + u"'"_s);
    return int(*v);
}

} // namespace

// ---- branches

MyAppBranchType_e MyAppBranchType_c::fromString(const QString &text)
{
    if (text == u"Main")
        return MyAppBranchType_e::BMain;
    if (text == u"SPA4")
        return MyAppBranchType_e::BSPA4;
    if (text == u"SPEXAMINE")
        return MyAppBranchType_e::BSPEXAMINE;
    if (text == u"SPEXAMINELIMIT")
        return MyAppBranchType_e::BSPEXAMINELIMIT;
    // An unknown text is no error. Its index 4 puts the release behind those of the four known
    // branches in downloadWeight.
    return MyAppBranchType_e::Undefined;
}

QString MyAppBranchType_c::toString(MyAppBranchType_e branch)
{
    // The enum value is the array index, so the names must stand in the order of the enum, and a
    // new member needs its entry at the same position. The results carry a prefix and are no input
    // for fromString.
    static const char16_t *names[] = {u"BMain", u"BSPA4", u"BSPEXAMINE", u"BSPEXAMINELIMIT", u"Undefined"};
    return u"MyAppBranchType_e."_s + QString::fromUtf16(names[int(branch)]);
}

// ---- download entries

ProcedureUpdateDownlistEntity_c ProcedureUpdateDownlistEntity_c::fromJson(const JsonNode_c &obj)
{
    ProcedureUpdateDownlistEntity_c e;
    e.name = obj.optString(u"name"_s).value_or(QString());
    e.depict = obj.optString(u"depict"_s).value_or(QString());
    e.link = obj.optString(u"link"_s).value_or(QString());
    return e;
}

JsonNode_c ProcedureUpdateDownlistEntity_c::toJson() const
{
    return JsonNode_c::object({{u"name"_s, name}, {u"depict"_s, depict}, {u"link"_s, link}});
}

// ---- releases

ProcedureUpdateEntity_c::ProcedureUpdateEntity_c(int necessary, int version, int access, int important,
                                                 qint64 created_time, QString type, QString branch, QString name,
                                                 QString version_str, QString link, QString depict, QString log)
    : name(std::move(name)), version(version), version_str(std::move(version_str)), type(std::move(type)),
      branch(std::move(branch)), access(access), important(important), necessary(necessary), link(std::move(link)),
      depict(std::move(depict)), log(std::move(log)), created_time(created_time)
{
}

ProcedureUpdateEntity_c ProcedureUpdateEntity_c::fromJson(const JsonNode_c &obj)
{
    if (!obj.isObject())
        throw JsonTypeError_c(u"type '"_s + JsonNode_c::kindName(obj.kind())
                              + u"' is not a subtype of type 'Map<String, dynamic>'"_s);
    // Read but not kept: their types are still checked.
    obj.optInt(u"id"_s);
    obj.optInt(u"uid"_s);
    obj.optString(u"application"_s);
    obj.optInt(u"state"_s);
    obj.optInt(u"lasted_time"_s);

    ProcedureUpdateEntity_c e(updateIntOr(obj, u"necessary"_s, -1));
    e.name = obj.optString(u"name"_s).value_or(QString());
    e.version = updateIntOr(obj, u"version"_s, -1);
    e.version_str = obj.optString(u"version_str"_s).value_or(QString());
    // Without a "type" the release takes the current platform's name, not the "android" that the
    // constructor sets by default.
    e.type = obj.optString(u"type"_s).value_or(Platformzq_c::currentPlatformName());
    e.branch = obj.optString(u"branch"_s).value_or(u"Main"_s);
    // The default -1 is not 100, so a release without these keys is neither important nor
    // necessary.
    e.access = updateIntOr(obj, u"access"_s, -1);
    e.important = updateIntOr(obj, u"important"_s, -1);
    e.link = obj.optString(u"link"_s).value_or(QString());
    e.depict = obj.optString(u"depict"_s).value_or(QString());
    e.log = obj.optString(u"log"_s).value_or(QString());
    e.created_time = obj.optInt(u"created_time"_s).value_or(-1);

    // The list arrives as JSON text inside a string and needs a parse of its own. An absent or
    // empty text leaves downlist empty and logs nothing.
    const QString downlist = obj.optString(u"downlist"_s).value_or(QString());
    if (!downlist.isEmpty()) {
        QString error;
        const std::optional<JsonNode_c> list = JsonNode_c::parse(downlist, &error);
        // Text that does not parse, a value that is not an array and a wrongly typed entry all end
        // in the one catch below.
        try {
            if (!list)
                throw JsonTypeError_c(error);
            if (!list->isArray())
                throw JsonTypeError_c(u"type '"_s + JsonNode_c::kindName(list->kind())
                                      + u"' is not a subtype of type 'List<dynamic>'"_s);
            for (const JsonNode_c &item : list->toArray())
                e.downlist.append(ProcedureUpdateDownlistEntity_c::fromJson(item));
        } catch (const JsonTypeError_c &err) {
            updateEntityLog().severe(LogzqItem(u"json 解析错误"_s, QStringList{err.text(), downlist}));
        }
    }
    return e;
}

int ProcedureUpdateEntity_c::downloadWeight() const
{
    int platform = 0;
    if (type == u"android")
        platform = 10;
    else if (type == u"ios")
        platform = 9;
    else if (type == u"windows")
        platform = 8;
    else if (type == u"macos")
        platform = 7;
    else if (type == u"linux")
        platform = 6;
    // The branch counts before the platform among the known ones: "linux" on Main weighs 6 + 50 =
    // 56, "android" on SPA4 10 + 50 - 10 = 50. An unknown platform on Main also gets 50 and so
    // ties with the latter.
    return platform + 50 - 10 * MyAppBranchType_c::index(MyAppBranchType_c::fromString(branch));
}

void ProcedureUpdateEntity_c::sortDownloadList(QList<ProcedureUpdateEntity_c> &list)
{
    // Releases of equal weight keep the order they came in. The comparison must stay strict, since
    // the sort needs a strict ordering.
    std::stable_sort(list.begin(), list.end(), [](const ProcedureUpdateEntity_c &a, const ProcedureUpdateEntity_c &b) {
        return a.downloadWeight() > b.downloadWeight();
    });
}

// ---- notices

ProcedureNoticeEntity_c ProcedureNoticeEntity_c::fromJson(const JsonNode_c &obj)
{
    if (!obj.isObject())
        throw JsonTypeError_c(u"type '"_s + JsonNode_c::kindName(obj.kind())
                              + u"' is not a subtype of type 'Map<String, dynamic>'"_s);
    obj.optInt(u"uid"_s);
    obj.optInt(u"access"_s);
    obj.optInt(u"state"_s);
    obj.optInt(u"lasted_time"_s);
    ProcedureNoticeEntity_c n;
    // The id has to fit an int, while created_time below keeps its 64 bits.
    n.id = updateIntOr(obj, u"id"_s, -1);
    n.title = obj.optString(u"title"_s).value_or(QString());
    n.content = obj.optString(u"content"_s).value_or(QString());
    n.created_time = obj.optInt(u"created_time"_s).value_or(-1);
    return n;
}

std::optional<QString> snvUpdateTimeSpan(qint64 seconds)
{
    // This also catches the -1 that fromJson stores when "created_time" is absent.
    if (seconds <= 0)
        return std::nullopt;
    const QString when = QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s);
    return u"` "_s + when + u" `"_s;
}
