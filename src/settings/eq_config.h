#pragma once
// The equaliser's presets: a named list of bands (MyEQConfigItem_c), their JSON forms and the
// three settings rows of the equaliser page, the bulk text reader and the export text.
//
// Rows (always written, a default value included):
//   1130006  the JSON array of the selected preset's bands (the audio store applies it after start)
//   1130014  the JSON array of every preset {"name", "depict", "list"}, "list" holding the band
//            array's JSON text as a string
//   1130015  the selected preset's index as decimal text

#include "playback/mk_property.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>
#include <variant>

class MyEQConfigPage_c
{
public:
    static constexpr qint64 rowBands = 1130006;
    static constexpr qint64 rowPages = 1130014;
    static constexpr qint64 rowPageIndex = 1130015;

    QString name = QStringLiteral("[未知]");
    QString depict;
    QList<MyEQConfigItem_c> list;

    QJsonObject toJson() const;
    // Nothing when "list" is missing or not text, or its text is not JSON or holds a non-object
    // band; a "list" text that is valid JSON but no array gives no bands. `error` names the fault.
    static std::optional<MyEQConfigPage_c> fromJson(const QJsonObject &json, QString *error = nullptr);
    // The JSON array text of presets (row 1130014).
    static QString listToJsonStr(const QList<MyEQConfigPage_c> &pages);
    // Reads row 1130014's text; nothing when it is not a JSON array of readable presets.
    static std::optional<QList<MyEQConfigPage_c>> listFromJsonStr(const QString &text, QString *error = nullptr);

    // One preset "自定义预设" of seven flat bands at 31, 62, 250, 1000, 2000, 4000 and 8000 Hz.
    static QList<MyEQConfigPage_c> defaultPagelist();

    // Row 1130014 read; nothing without a row, with an empty text, or when it cannot be read (the
    // fault is logged on the audio store's logger, "json 解析错误").
    static QCoro::Task<std::optional<QList<MyEQConfigPage_c>>> loadPagelist();
    // Row 1130015 read as the index into `count` presets: an index below 1 or not below count, or
    // a missing or unreadable row, gives 0.
    static QCoro::Task<int> loadPageIndex(int count);
    static QCoro::Task<void> savePagelist(QList<MyEQConfigPage_c> pages);
    static QCoro::Task<void> saveEQPageIndex(int index);
    static QCoro::Task<void> saveEQlist(QList<MyEQConfigItem_c> bands);

    bool operator==(const MyEQConfigPage_c &) const = default;
};

namespace MyEQText {
// A band's frequency as shown: two decimals ("31.00").
QString frequencyLabel(double hz);
// Clamps a gain to [-20, 20] (NaN gives 0).
double clampGain(double db);
// The bands as "<Hz>/<dB>; " with two decimals each, a line break after every third band.
QString exportText(const QList<MyEQConfigItem_c> &bands);
// The (frequency, gain) pairs of bulk text, in order; gains clamped to [-20, 20].
QList<std::pair<double, double>> parseBulk(const QString &text);
// Merges one band into a list: inserted before the first band of a greater frequency, replacing
// the gain of a band of the same frequency, else appended (new bands: width 200, "h").
void mergeBand(QList<MyEQConfigItem_c> &bands, double hz, double db);
// Reads the text of a frequency edit: the frequency, or the toast text of its fault.
std::variant<double, QString> readFrequency(const QString &text);
// Reads the text of a gain edit: the gain within [-20, 20], or nothing.
std::optional<double> readGain(const QString &text);
} // namespace MyEQText
