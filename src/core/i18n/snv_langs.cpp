/*
 * Picks the interface language and serves its texts from JSON tables in the program's resources.
 * init reads the saved choice, resolves it against the system locale and sets the static locale
 * state; xtr then looks keys up in the table that localeStr names. Each accessor generated from
 * the key list keeps the text of its first call, so init has to finish before the first of them is
 * called, and a later change of language does not reach texts already fetched.
 */
#include "core/i18n/snv_langs.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

using Table = QHash<QString, QString>;

const QHash<QString, Table> &tables()
{
    // Loaded once, at the first lookup. A file that cannot be opened or parsed still gets an
    // entry, an empty table, so xtr falls back to the zh_Hans text or the key itself.
    static const QHash<QString, Table> all = [] {
        QHash<QString, Table> out;
        for (const QString &name : {u"en_US"_s, u"zh_Hans"_s, u"zh_Hant"_s}) {
            QFile f(u":/core/i18n/"_s + name + u".json"_s);
            Table table;
            if (f.open(QIODevice::ReadOnly)) {
                const QJsonObject obj = QJsonDocument::fromJson(f.readAll()).object();
                for (auto it = obj.begin(); it != obj.end(); ++it)
                    table.insert(it.key(), it.value().toString());
            }
            out.insert(name, table);
        }
        return out;
    }();
    return all;
}

// Every value here, and in languageDefault, must be a key of localeMap: resolve dereferences what
// localeOf finds for it without a check.
const QHash<QString, QString> &regionAlias()
{
    static const QHash<QString, QString> m = {
        {u"zh_CN"_s, u"zh_Hans"_s}, {u"zh_CH"_s, u"zh_Hans"_s}, {u"zh_SG"_s, u"zh_Hans"_s},
        {u"zh_TW"_s, u"zh_Hant"_s}, {u"zh_HK"_s, u"zh_Hant"_s},
    };
    return m;
}

const QHash<QString, QString> &languageDefault()
{
    static const QHash<QString, QString> m = {{u"en"_s, u"en_US"_s}, {u"zh"_s, u"zh_Hans"_s}};
    return m;
}

QPair<QString, QString> systemLanguageAndRegion()
{
    // "zh_TW", "en_US", "zh" or "C": the language code and, when present, the region code.
    const QStringList parts = QLocale::system().name().split(u'_');
    return {parts.value(0), parts.value(1)};
}

} // namespace

QString SnvViewStr_e::useLocale;
std::optional<SnvLocale_c> SnvViewStr_e::locale;
QString SnvViewStr_e::localeStr;

QLocale SnvLocale_c::toQLocale() const
{
    // regionCode holds a script here, Hans or Hant: Chinese with anything but Hant counts as
    // simplified, and every other language as US English.
    if (languageCode == u"zh"_s) {
        return regionCode == u"Hant"_s ? QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan)
                                       : QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    }
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

const QList<QPair<QString, SnvLocale_c>> &SnvViewStr_e::localeMap()
{
    static const QList<QPair<QString, SnvLocale_c>> m = {
        {u"en_US"_s, {u"en"_s, u"US"_s}},
        {u"zh_Hans"_s, {u"zh"_s, u"Hans"_s}},
        {u"zh_Hant"_s, {u"zh"_s, u"Hant"_s}},
    };
    return m;
}

std::optional<SnvLocale_c> SnvViewStr_e::localeOf(const QString &key)
{
    for (const auto &[k, l] : localeMap()) {
        if (k == key)
            return l;
    }
    return std::nullopt;
}

// The first match wins: the user's choice, the exact system key, its regional alias, the default
// of its language, then simplified Chinese. With no choice, zh and TW give zh_TW, which localeMap
// lacks and the alias turns into zh_Hant; en and GB end at en_US, fr and FR at zh_Hans.
SnvLocale_c SnvViewStr_e::resolve(const QString &choice, const QString &languageCode, const QString &regionCode)
{
    if (!choice.isEmpty()) {
        if (const auto l = localeOf(choice))
            return *l;
    }
    const QString key = regionCode.isEmpty() ? languageCode : languageCode + u'_' + regionCode;
    if (const auto l = localeOf(key))
        return *l;
    if (regionAlias().contains(key))
        return *localeOf(regionAlias().value(key));
    if (languageDefault().contains(languageCode))
        return *localeOf(languageDefault().value(languageCode));
    return {u"zh"_s, u"Hans"_s};
}

QCoro::Task<void> SnvViewStr_e::init(std::optional<QPair<QString, QString>> systemLocale)
{
    auto read = settingsRow.readValue();
    const std::optional<QString> saved = co_await std::move(read);
    // Going through setUseLocale drops a saved key that localeMap does not hold and writes the
    // result back.
    if (saved) {
        auto set = setUseLocale(saved);
        co_await std::move(set);
    }
    const auto [language, region] = systemLocale.value_or(systemLanguageAndRegion());
    locale = resolve(useLocale, language, region);
    localeStr = locale->key();
}

QCoro::Task<void> SnvViewStr_e::setUseLocale(std::optional<QString> value)
{
    QString v = value.value_or(QString());
    // An empty or unknown key becomes the empty choice, which makes resolve follow the system.
    // Only the choice changes here; locale and localeStr wait for init.
    if (!localeOf(v))
        v.clear();
    useLocale = v;
    auto save = settingsRow.save(v);
    co_await std::move(save);
}

void SnvViewStr_e::resetForTest()
{
    // The loaded tables and the texts already kept by the SnvLangs accessors survive this reset.
    useLocale.clear();
    locale.reset();
    localeStr.clear();
}

std::optional<QString> SnvTranslationExtension::lookup(const QString &localeKey, const QString &key)
{
    const auto t = tables().constFind(localeKey);
    if (t == tables().constEnd())
        return std::nullopt;
    const auto it = t->constFind(key);
    if (it == t->constEnd())
        return std::nullopt;
    return *it;
}

QStringList SnvTranslationExtension::keys(const QString &localeKey)
{
    return tables().value(localeKey).keys();
}

QString SnvTranslationExtension::xtr(const QString &key)
{
    if (!SnvViewStr_e::locale)
        return key;
    if (auto text = lookup(SnvViewStr_e::localeStr, key))
        return *text;
    if (auto text = lookup(u"zh_Hans"_s, key))
        return *text;
    return key;
}

#define SNV_LANG_DEFINE(key)                                                                       \
    const QString &SnvLangs::key()                                                                 \
    {                                                                                              \
        static const QString text = SnvTranslationExtension::xtr(QStringLiteral(#key));           \
        return text;                                                                               \
    }
SNV_LANG_KEYS(SNV_LANG_DEFINE)
#undef SNV_LANG_DEFINE

QString SnvLangList::toName(const QString &key)
{
    if (key == u"zh_Hans"_s)
        return u"中文 • 简体"_s;
    if (key == u"zh_Hant"_s)
        return u"中文 • 繁體"_s;
    if (key == u"en_US"_s)
        return u"English"_s;
    // Any other key, the empty choice included, gets the follow-system label.
    return SnvLangs::followSystem();
}
