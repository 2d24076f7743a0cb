/*
 * Keeps at most one Qt translator installed through this function, replacing it on each call.
 */
#include "shell/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

using namespace Qt::StringLiterals;

bool snvInstallQtTranslations(const QLocale &locale)
{
    // Owns the installed translator, since the application does not, so it must outlive this call.
    static std::unique_ptr<QTranslator> installed;
    // Removed before loading, so a failed load leaves none.
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    auto t = std::make_unique<QTranslator>();
    if (!t->load(locale, u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(t.get());
    installed = std::move(t);
    return true;
}
