#pragma once
#include <QFont>
#include <QTranslator>
#include <memory>

namespace hinatamado {

// The program's windows speak Japanese whatever the user's locale: while it
// lives, Qt's own texts (the file dialog's among them) are Japanese and the
// application's font is one that draws Japanese and Latin alike, so that
// "Version 4.01" or a file name beside Japanese text falls back to no
// other font. What it changed comes back when it ends.
class ProgramLook {
public:
    ProgramLook();
    ~ProgramLook();
    ProgramLook(const ProgramLook&) = delete;
    ProgramLook& operator=(const ProgramLook&) = delete;

private:
    std::unique_ptr<QTranslator> qtTexts_;
    QFont previousFont_;
};

// `base` in a family that has both Japanese and Latin letters: `base`'s own
// when it has, else the first of the well-known Japanese families that is
// installed, else any installed family that has both; `base` itself when
// none has.
QFont FontForJapaneseAndLatin(const QFont& base);

}  // namespace hinatamado
