#pragma once
// The interface texts in three locales (en_US, zh_Hans, zh_Hant), the display-language choice and
// its saved settings row (12000035).
//
//   co_await SnvViewStr_e::init();         // once, right after the database is open
//   label->setText(SnvLangs::labelText_setting());
//
// A key the current locale lacks falls back to zh_Hans, then to the key itself. Before init every
// lookup answers its key.

#include "core/i18n/snv_lang_keys.h"
#include "core/setting_key.h"

#include <QList>
#include <QLocale>
#include <QPair>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

// A display locale: a language code and a region code (the script names "Hans" and "Hant" stand
// in the region field).
struct SnvLocale_c
{
    QString languageCode;
    QString regionCode;

    QString key() const { return languageCode + u'_' + regionCode; }
    // The toolkit locale for it (Chinese with the simplified or traditional script, or English).
    QLocale toQLocale() const;
    bool operator==(const SnvLocale_c &o) const = default;
};

class SnvViewStr_e
{
public:
    static QString useLocale;                  // saved choice: "" (follow the system) or a table key
    static std::optional<SnvLocale_c> locale;  // resolved at init
    static QString localeStr;                  // "en_US", "zh_Hans" or "zh_Hant" once resolved

    // The chosen language ("" for the system's: no row).
    static inline const SnvSettingKey_c<QString> settingsRow{12000035, QString()};

    // The offered languages, in order.
    static const QList<QPair<QString, SnvLocale_c>> &localeMap();
    static std::optional<SnvLocale_c> localeOf(const QString &key);

    // Reads the saved choice and resolves the locale. `systemLocale` (language code, region code)
    // stands in for the operating system's locale in tests.
    static QCoro::Task<void> init(std::optional<QPair<QString, QString>> systemLocale = std::nullopt);
    // Sets and saves the choice; anything but a table key counts as "" and removes the row.
    static QCoro::Task<void> setUseLocale(std::optional<QString> value);

    // The resolution rule: the saved choice when valid, else the system's language and region.
    static SnvLocale_c resolve(const QString &useLocale, const QString &languageCode, const QString &regionCode);

    // Tests: back to the state before init.
    static void resetForTest();
};

class SnvTranslationExtension
{
public:
    // The key's text in the current locale, then zh_Hans, then the key.
    static QString xtr(const QString &key);
    // The text of a key in one locale of the table, if it has one.
    static std::optional<QString> lookup(const QString &localeKey, const QString &key);
    // Every key of a locale's table.
    static QStringList keys(const QString &localeKey);
};

// One read-only text per key, computed at its first read and kept for the rest of the process.
class SnvLangs
{
public:
#define SNV_LANG_DECLARE(key) static const QString &key();
    SNV_LANG_KEYS(SNV_LANG_DECLARE)
#undef SNV_LANG_DECLARE
};

class SnvLangList
{
public:
    // "中文 • 简体", "中文 • 繁體", "English" for the table keys; the followSystem text otherwise.
    static QString toName(const QString &key);
};
