/*
 * Gives the application Japanese texts and a Japanese font for as long as a ProgramLook lives. The
 * constructor remembers the font, installs Qt's translator when there is one and sets the chosen
 * font; the destructor undoes both. It works on the QApplication, which must exist before it and
 * outlast it.
 */
#include "ui/qt/ProgramLook.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLocale>

#include "ui/qt/QtTranslations.h"

namespace hinatamado {
namespace {

// A family that is not installed has no writing systems, so this also tells whether it is there.
bool HasJapaneseAndLatin(const QString& family) {
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    return systems.contains(QFontDatabase::Japanese) && systems.contains(QFontDatabase::Latin);
}

}  // namespace

QFont FontForJapaneseAndLatin(const QFont& base) {
    if (HasJapaneseAndLatin(base.family())) return base;
    // Sans serif families, as the desktops' own window fonts are.
    static const char* const kJapaneseFamilies[] = {"Noto Sans CJK JP", "Noto Sans JP",   "Source Han Sans JP",
                                                    "IPAPGothic",       "IPAexGothic",    "TakaoPGothic",
                                                    "VL PGothic",       "Droid Sans Japanese"};
    QString chosen;
    for (const char* family : kJapaneseFamilies)
        if (HasJapaneseAndLatin(QString::fromUtf8(family))) {
            chosen = QString::fromUtf8(family);
            break;
        }
    // Fixed-pitch families are passed over here, even those with both scripts.
    if (chosen.isEmpty())
        for (const QString& family : QFontDatabase::families(QFontDatabase::Japanese))
            if (HasJapaneseAndLatin(family) && !QFontDatabase::isFixedPitch(family)) {
                chosen = family;
                break;
            }
    if (chosen.isEmpty()) return base;
    QFont font = base;
    // Replaces the family alone; size and weight stay those of base.
    font.setFamilies({chosen});
    return font;
}

ProgramLook::ProgramLook()
    : qtTexts_(LoadQtTranslations(QLocale(QLocale::Japanese, QLocale::Japan))), previousFont_(QApplication::font()) {
    if (qtTexts_) QCoreApplication::installTranslator(qtTexts_.get());
    QApplication::setFont(FontForJapaneseAndLatin(previousFont_));
}

ProgramLook::~ProgramLook() {
    if (qtTexts_) QCoreApplication::removeTranslator(qtTexts_.get());
    QApplication::setFont(previousFont_);
}

}  // namespace hinatamado
