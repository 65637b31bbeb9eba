#pragma once
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace hinatamado {

// Qt's own texts (the standard buttons, the file dialog) in the language of
// `locale`, from the translations installed with Qt; nullptr when none is
// installed for it. The program takes the Japanese ones (ProgramLook).
std::unique_ptr<QTranslator> LoadQtTranslations(const QLocale& locale = QLocale());

}  // namespace hinatamado
