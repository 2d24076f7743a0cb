/*
 * Converts equaliser presets to and from JSON text, stores them in settings rows, and reads or
 * writes bands as plain text. Reading presets is all or nothing: one unreadable band rejects its
 * preset, and with it the whole list. The saved index is checked against a preset count, so the
 * list has to be loaded before the index. The text helpers keep no state and work on the values
 * passed in.
 */
#include "settings/eq_config.h"

#include "core/logger.h"
#include "core/setting_key.h"
#include "playback/audio_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

QJsonObject MyEQConfigPage_c::toJson() const
{
    // The bands go in as text inside the object, so reading them back needs a second JSON parse.
    return QJsonObject{{u"name"_s, name}, {u"depict"_s, depict}, {u"list"_s, MyEQConfigItem_c::listToJsonStr(list)}};
}

std::optional<MyEQConfigPage_c> MyEQConfigPage_c::fromJson(const QJsonObject &json, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    MyEQConfigPage_c page;
    page.name = json.value(u"name"_s).toString(u"[未知]"_s);
    page.depict = json.value(u"depict"_s).toString();
    const QJsonValue list = json.value(u"list"_s);
    if (!list.isString())
        return fail(u"\"list\" is not text"_s);
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(list.toString().toUtf8(), &parse);
    if (parse.error != QJsonParseError::NoError)
        return fail(parse.errorString());
    if (!doc.isArray())
        return page; // valid JSON but no array: no bands
    for (const QJsonValue &v : doc.array()) {
        if (!v.isObject())
            return fail(u"a band is not an object"_s);
        page.list << MyEQConfigItem_c::fromJson(v.toObject());
    }
    return page;
}

QString MyEQConfigPage_c::listToJsonStr(const QList<MyEQConfigPage_c> &pages)
{
    QJsonArray arr;
    for (const MyEQConfigPage_c &p : pages)
        arr.append(p.toJson());
    return QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact));
}

std::optional<QList<MyEQConfigPage_c>> MyEQConfigPage_c::listFromJsonStr(const QString &text, QString *error)
{
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &parse);
    // A valid document that is no array has no parse error to report, so it gets its own text.
    if (parse.error != QJsonParseError::NoError || !doc.isArray()) {
        if (error)
            *error = parse.error != QJsonParseError::NoError ? parse.errorString() : u"not an array"_s;
        return std::nullopt;
    }
    QList<MyEQConfigPage_c> pages;
    for (const QJsonValue &v : doc.array()) {
        if (!v.isObject()) {
            if (error)
                *error = u"a preset is not an object"_s;
            return std::nullopt;
        }
        const std::optional<MyEQConfigPage_c> page = fromJson(v.toObject(), error);
        if (!page)
            return std::nullopt;
        pages << *page;
    }
    return pages;
}

QList<MyEQConfigPage_c> MyEQConfigPage_c::defaultPagelist()
{
    MyEQConfigPage_c page;
    page.name = u"自定义预设"_s;
    for (const double hz : {31.0, 62.0, 250.0, 1000.0, 2000.0, 4000.0, 8000.0}) {
        MyEQConfigItem_c band;
        band.centerFrequency = hz;
        page.list << band;
    }
    return {page};
}

QCoro::Task<std::optional<QList<MyEQConfigPage_c>>> MyEQConfigPage_c::loadPagelist()
{
    auto read = snv_setting_detail::read(rowPages);
    const std::optional<QString> text = co_await std::move(read);
    // An absent or empty row returns without a log entry; only unreadable text is logged, with the
    // fault beside it.
    if (!text || text->isEmpty())
        co_return std::nullopt;
    QString error;
    std::optional<QList<MyEQConfigPage_c>> pages = listFromJsonStr(*text, &error);
    if (!pages)
        AudioStore::mylog().severe(LogzqItem(u"json 解析错误"_s, QStringList{error, *text}));
    co_return pages;
}

QCoro::Task<int> MyEQConfigPage_c::loadPageIndex(int count)
{
    auto read = snv_setting_detail::read(rowPageIndex);
    const std::optional<QString> text = co_await std::move(read);
    if (!text)
        co_return 0;
    bool ok = false;
    const qint64 index = text->trimmed().toLongLong(&ok);
    // The range is checked on the 64-bit value, before the cast to int could cut it. With count 3,
    // "2" gives 2, while "3" and "-1" fall back to 0.
    if (!ok || index < 1 || index >= count)
        co_return 0;
    co_return int(index);
}

QCoro::Task<void> MyEQConfigPage_c::savePagelist(QList<MyEQConfigPage_c> pages)
{
    auto write = snv_setting_detail::write(rowPages, listToJsonStr(pages));
    co_await std::move(write);
}

QCoro::Task<void> MyEQConfigPage_c::saveEQPageIndex(int index)
{
    auto write = snv_setting_detail::write(rowPageIndex, QString::number(index));
    co_await std::move(write);
}

QCoro::Task<void> MyEQConfigPage_c::saveEQlist(QList<MyEQConfigItem_c> bands)
{
    auto write = snv_setting_detail::write(rowBands, MyEQConfigItem_c::listToJsonStr(bands));
    co_await std::move(write);
}

namespace MyEQText {

QString frequencyLabel(double hz) { return QString::number(hz, 'f', 2); }

double clampGain(double db)
{
    // Comparisons with NaN are false, so std::clamp would hand it back unchanged. Infinities need
    // no such care and end at the nearer limit.
    if (std::isnan(db))
        return 0;
    return std::clamp(db, -20.0, 20.0);
}

QString exportText(const QList<MyEQConfigItem_c> &bands)
{
    QString out;
    for (int i = 0; i < bands.size(); ++i) {
        // The break comes before bands 3, 6 and so on, counted from 0, so the text does not end in
        // a line break, though each entry keeps its "; ".
        if (i > 0 && i % 3 == 0)
            out += u'\n';
        out += QString::number(bands[i].centerFrequency, 'f', 2) + u'/' + QString::number(bands[i].gain, 'f', 2) + u"; "_s;
    }
    return out;
}

QList<std::pair<double, double>> parseBulk(const QString &text)
{
    // A pair needs digits, one separator without spaces around it, and an end mark.
    // "100/3;200/-4.5" gives (100, 3) and (200, -4.5). In "100/3,200/4" the comma does not end a
    // gain, so only (200, 4) is found.
    static const QRegularExpression re(u"(\\d+(\\.\\d*)?)[/:,=]([+-]?\\d+(\\.\\d*)?)(;|\\s+|\\r|\\n|$)"_s);
    QList<std::pair<double, double>> out;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        bool okF = false, okG = false;
        const double hz = m.captured(1).toDouble(&okF);
        const double db = m.captured(3).toDouble(&okG);
        if (!okF || !okG || !std::isfinite(hz) || !std::isfinite(db))
            continue;
        out.append({hz, clampGain(db)});
    }
    return out;
}

// Needs the bands in ascending frequency: the scan stops at the first greater one, so an equal
// band behind it would be missed and a duplicate inserted. With 31, 62 and 250, a band at 100 goes
// in before 250. Frequencies are compared exactly.
void mergeBand(QList<MyEQConfigItem_c> &bands, double hz, double db)
{
    MyEQConfigItem_c band;
    band.centerFrequency = hz;
    band.gain = db;
    for (int i = 0; i < bands.size(); ++i) {
        if (bands[i].centerFrequency > hz) {
            bands.insert(i, band);
            return;
        }
        if (bands[i].centerFrequency == hz) {
            bands[i].gain = db;
            return;
        }
    }
    bands.append(band);
}

std::variant<double, QString> readFrequency(const QString &text)
{
    // Tested before trimming, so blanks alone get the format message instead of this one.
    if (text.isEmpty())
        return u"请输入内容"_s;
    bool ok = false;
    const double hz = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(hz))
        return u"输入值格式错误"_s;
    if (hz < 0 || hz > 20000)
        return u"输入值超过范围 [0, 20000]"_s;
    return hz;
}

std::optional<double> readGain(const QString &text)
{
    bool ok = false;
    const double db = text.trimmed().toDouble(&ok);
    // Out-of-range gains are refused here, not clamped as in parseBulk: "25" gives nothing, while
    // "100/25" there gives a gain of 20.
    if (!ok || !std::isfinite(db) || db < -20 || db > 20)
        return std::nullopt;
    return db;
}

} // namespace MyEQText
