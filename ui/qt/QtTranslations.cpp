/*
 * Finds Qt's installed texts for a locale and hands the loaded translator to the caller, who
 * installs it.
 */
#include "ui/qt/QtTranslations.h"

#include <QLibraryInfo>

namespace hinatamado {

std::unique_ptr<QTranslator> LoadQtTranslations(const QLocale& locale) {
    auto translator = std::make_unique<QTranslator>();
    // Tries the locale's names from specific to general, such as qtbase_de_AT before qtbase_de.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    return translator;
}

}  // namespace hinatamado
