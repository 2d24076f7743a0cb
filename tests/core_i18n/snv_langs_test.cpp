/*
 * Checks the three text tables, the choice of display language and the names shown for languages.
 * The chosen language lives in static members of SnvViewStr_e, so the tests that change it reset
 * it first and last, otherwise one test's language would reach the next. The flow under test is
 * that init reads the saved row through the app hooks, resolve picks a locale from that choice and
 * the system's language and region, and xtr then looks a key up in the chosen table, next in the
 * Simplified Chinese one, and finally answers with the key itself.
 */
#include "core/i18n/snv_langs.h"
#include "core/system/app_hooks.h"

#include <QMap>
#include <QSet>
#include "support/memory_row_hooks.h"
#include "support/run_task.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using sonvia::test::runTask;

using namespace Qt::StringLiterals;

namespace {

using RowHooks = sonvia::test::MemoryRowHooks;

class LangsTest : public ::testing::Test
{
protected:
    void SetUp() override { SnvViewStr_e::resetForTest(); }
    void TearDown() override { SnvViewStr_e::resetForTest(); }
    // The saved row has to be in the hooks before init runs, because init decides the language
    // from it. A nullopt leaves the row out, which is a different start from a row holding empty
    // text. With the default system pair en/US, an unused choice ends at en_US.
    void initWith(std::optional<QString> saved, QPair<QString, QString> system = {u"en"_s, u"US"_s})
    {
        if (saved)
            hooks.rows.insert(int(SnvViewStr_e::settingsRow.key), *saved);
        runTask(SnvViewStr_e::init(system));
    }
    RowHooks hooks;
    // Declared after hooks because it holds their address: members are destroyed in reverse order,
    // so the guard goes before the object it points at.
    AppHooksGuard_c guard{&hooks};
};

} // namespace

TEST(SnvLangsFirstRead, TextReadBeforeInitKeepsItsKey)
{
    SnvViewStr_e::resetForTest();
    EXPECT_EQ(SnvLangs::appNameEmphasize(), u"appNameEmphasize"_s);
    runTask(SnvViewStr_e::init(QPair<QString, QString>{u"zh"_s, u"CN"_s}));
    // The accessor holds on to the text of its first read, here the bare key, even though init has
    // since chosen zh_Hans. The xtr call below looks the same key up anew and so gets the
    // translated text.
    EXPECT_EQ(SnvLangs::appNameEmphasize(), u"appNameEmphasize"_s);
    EXPECT_EQ(SnvTranslationExtension::xtr(u"appNameEmphasize"_s), u"『Sonvia』"_s);
    SnvViewStr_e::resetForTest();
}

TEST(SnvLangsTable, EveryLocaleCarriesTheKeysOfTheList)
{
    QStringList listed;
// Turns each name of the key list into a string, so the expected set comes from the same macro as
// the keys and needs no second list.
#define SNV_COLLECT(key) listed << QStringLiteral(#key);
    SNV_LANG_KEYS(SNV_COLLECT)
#undef SNV_COLLECT
    const QSet<QString> all(listed.begin(), listed.end());
    // The number has to change together with SNV_LANG_KEYS. Since a set is counted, a key listed
    // twice adds nothing to it.
    EXPECT_EQ(all.size(), 387);
    const auto set = [](const QStringList &l) { return QSet<QString>(l.begin(), l.end()); };
    EXPECT_EQ(set(SnvTranslationExtension::keys(u"zh_Hans"_s)), all);
    EXPECT_EQ(set(SnvTranslationExtension::keys(u"zh_Hant"_s)), all);
    QSet<QString> en = all;
    // The English table leaves this one key out on purpose of the comparison; reading it under
    // en_US gives the Simplified Chinese text.
    en.remove(u"labelText_favorySongList_depict"_s);
    EXPECT_EQ(set(SnvTranslationExtension::keys(u"en_US"_s)), en);
    for (const QString &loc : {u"en_US"_s, u"zh_Hans"_s, u"zh_Hant"_s}) {
        for (const QString &key : SnvTranslationExtension::keys(loc))
            EXPECT_FALSE(SnvTranslationExtension::lookup(loc, key)->isEmpty()) << loc.toStdString() << key.toStdString();
        // The dereference relies on the key being present in all three tables. Exactly one line
        // break is expected per language.
        EXPECT_EQ(SnvTranslationExtension::lookup(loc, u"tip_editLyric_add"_s)->count(u'\n'), 1);
    }
}

TEST(SnvLangsTable, GivenRows)
{
    struct Row
    {
        QString key;
        // nullopt stands for a table without the key, which lookup reports as such instead of
        // falling back the way xtr does.
        std::optional<QString> en, hans, hant;
    };
    const Row rows[] = {
        {u"followSystem"_s, u"Follow System"_s, u"跟随系统"_s, u"跟隨系統"_s},
        {u"tip_user_needLogin"_s, u"Please sign in to your account first"_s, u"请先登录Sonvia账号"_s, u"請先登入Sonvia帳號"_s},
        {u"labelText_hour_min_second"_s, u"[Hour:]Minute:Second"_s, u"[时:]分:秒"_s, u"[時:]分:秒"_s},
        {u"tip_msg_num"_s, u"messages"_s, u"条消息"_s, u"則訊息"_s},
        {u"tip_list_empty"_s, u"『Empty』"_s, u"『空空如也』"_s, u"『空空如也』"_s},
        {u"labelText_favorySongList_depict"_s, std::nullopt, u"• 山有木兮木有枝，心悦君兮君不知"_s,
         u"• 山有木兮木有枝，心悅君兮君不知"_s},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(SnvTranslationExtension::lookup(u"en_US"_s, r.key), r.en) << r.key.toStdString();
        EXPECT_EQ(SnvTranslationExtension::lookup(u"zh_Hans"_s, r.key), r.hans) << r.key.toStdString();
        EXPECT_EQ(SnvTranslationExtension::lookup(u"zh_Hant"_s, r.key), r.hant) << r.key.toStdString();
    }
}

TEST_F(LangsTest, LookupFallsBackToSimplifiedChineseThenToTheKey)
{
    EXPECT_EQ(SnvTranslationExtension::xtr(u"followSystem"_s), u"followSystem"_s); // before init
    initWith(u"en_US"_s);
    EXPECT_EQ(SnvTranslationExtension::xtr(u"followSystem"_s), u"Follow System"_s);
    EXPECT_EQ(SnvTranslationExtension::xtr(u"labelText_favorySongList_depict"_s), u"• 山有木兮木有枝，心悦君兮君不知"_s);
    EXPECT_EQ(SnvTranslationExtension::xtr(u"no_such_key"_s), u"no_such_key"_s);
}

TEST_F(LangsTest, SavedChoiceIsUsedOrRemoved)
{
    struct Case
    {
        std::optional<QString> saved;
        QString wantLocale;
        std::optional<QString> wantRow;
    };
    const Case cases[] = {
        {u"zh_Hant"_s, u"zh_Hant"_s, u"zh_Hant"_s},
        {u"fr_FR"_s, u"en_US"_s, std::nullopt},   // not offered: follow the system, row removed
        {u""_s, u"en_US"_s, std::nullopt},
        {std::nullopt, u"en_US"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        // Both resets are needed per case: initWith inserts a row only when one is given, so the
        // zh_Hant row of the first case would otherwise still be there for the nullopt case.
        SnvViewStr_e::resetForTest();
        hooks.rows.clear();
        initWith(c.saved);
        EXPECT_EQ(SnvViewStr_e::localeStr, c.wantLocale);
        EXPECT_EQ(SnvViewStr_e::useLocale, c.wantRow.value_or(QString()));
        EXPECT_EQ(hooks.rows.contains(int(SnvViewStr_e::settingsRow.key)), c.wantRow.has_value());
    }
    // The last case left localeStr at en_US. setUseLocale writes the row but leaves the running
    // language alone, and a nullopt takes the row away again.
    runTask(SnvViewStr_e::setUseLocale(u"zh_Hans"_s));
    EXPECT_EQ(hooks.rows.value(int(SnvViewStr_e::settingsRow.key)), u"zh_Hans"_s);
    EXPECT_EQ(SnvViewStr_e::localeStr, u"en_US"_s); // applies at the next start
    runTask(SnvViewStr_e::setUseLocale(std::nullopt));
    EXPECT_FALSE(hooks.rows.contains(int(SnvViewStr_e::settingsRow.key)));
}

TEST(SnvViewStrResolve, SystemLocaleTable)
{
    struct Case
    {
        QString language, region, want;
    };
    // Among the Chinese regions listed, TW and HK lead to zh_Hant while MO, an empty region and
    // the rest lead to zh_Hans. Any English region shown maps to en_US, and languages without a
    // table, such as ja, get zh_Hans.
    const Case cases[] = {
        {u"zh"_s, u"CN"_s, u"zh_Hans"_s}, {u"zh"_s, u"SG"_s, u"zh_Hans"_s}, {u"zh"_s, u"CH"_s, u"zh_Hans"_s},
        {u"zh"_s, u"TW"_s, u"zh_Hant"_s}, {u"zh"_s, u"HK"_s, u"zh_Hant"_s}, {u"zh"_s, u"MO"_s, u"zh_Hans"_s},
        {u"zh"_s, u""_s, u"zh_Hans"_s},   {u"en"_s, u"GB"_s, u"en_US"_s},   {u"ja"_s, u"JP"_s, u"zh_Hans"_s},
        {u"C"_s, u""_s, u"zh_Hans"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SnvViewStr_e::resolve({}, c.language, c.region).key(), c.want)
            << c.language.toStdString() << "_" << c.region.toStdString();
    // An offered choice beats the system pair zh/TW. The unknown de_DE is passed over, so the same
    // pair then decides and gives zh_Hant.
    EXPECT_EQ(SnvViewStr_e::resolve(u"en_US"_s, u"zh"_s, u"TW"_s).key(), u"en_US"_s);
    EXPECT_EQ(SnvViewStr_e::resolve(u"de_DE"_s, u"zh"_s, u"TW"_s).key(), u"zh_Hant"_s);
    EXPECT_EQ(SnvViewStr_e::localeOf(u"zh_Hant"_s)->toQLocale().script(), QLocale::TraditionalHanScript);
}

TEST_F(LangsTest, LanguageNames)
{
    initWith(u"zh_Hans"_s);
    EXPECT_EQ(SnvLangList::toName(u"zh_Hant"_s), u"中文 • 繁體"_s);
    EXPECT_EQ(SnvLangList::toName(u"en_US"_s), u"English"_s);
    // An empty choice and a locale that is not offered share one name, the translated "follow
    // system" text, while real languages are named in their own tongue whatever language is
    // active.
    EXPECT_EQ(SnvLangList::toName(QString()), SnvLangList::toName(u"de_DE"_s));
    EXPECT_EQ(SnvLangList::toName(QString()), u"跟随系统"_s);
}
