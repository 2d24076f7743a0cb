#pragma once
// Qt's own texts (file dialogs, standard buttons, context menus of text fields) in the interface
// language, from the translations Qt installs beside itself.

class QLocale;

// Installs Qt's translations for `locale` on the application, in place of the ones installed
// before; false when Qt ships none for it (its English texts stay).
bool snvInstallQtTranslations(const QLocale &locale);
