/*
 * Loads Qt's own Chinese translations, and only when the language is Chinese.
 */
#include "gui/app/QtTranslations.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace orvane {

bool InstallQtTranslations(QCoreApplication& app, Language language) {
  if (language != Language::Chinese) return true;
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // A translator that fails to load is deleted, not left installed or parented.
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace orvane
