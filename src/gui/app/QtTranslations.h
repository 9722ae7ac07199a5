#pragma once
// Qt's own texts (standard buttons, the folder dialog) in the interface language, from the
// translations Debian ships with Qt (qt6-translations-l10n).

#include <QCoreApplication>

#include "core/settings/StringTable.h"

namespace orvane {

/// Installs Qt's translations for `language` on `app`; true when they were found (English
/// needs none and gives true).
bool InstallQtTranslations(QCoreApplication& app, Language language);

}  // namespace orvane
