/*
 * Answers the two arguments that only print text, writing to the stream the caller passes, and
 * reports through the return value whether the request is finished or the argument must still be
 * acted on.
 */
#include "core/CommandLine.h"

namespace hinatamado {
namespace {

// The Japanese and the English half describe the same arguments, so a change to one belongs in the
// other too.
constexpr const char* kUsage =
    "使い方: hinatamado [/start | /follow]\n"
    "  （引数なし）  アルバムの管理ウィンドウを開きます。\n"
    "  /start        選択中のアルバムのうち今表示してよい画像を一枚ランダムに選んで\n"
    "                壁紙にし、ウィンドウを出さずに終了します（ログオン時の自動起動）。\n"
    "                設定ファイル QOVA.ini がなければウィンドウを開きます。\n"
    "  /follow       表示の条件が切り替わる時刻に自動で起動され、壁紙を条件に合わせて\n"
    "                替えます（自動起動がオンのあいだ）。\n"
    "  --help        この説明を表示します。\n"
    "  --version     バージョンを表示します。\n"
    "ほかの引数はどれも /start と同じに扱います。\n"
    "\n"
    "Usage: hinatamado [/start | /follow]\n"
    "  (no argument)  open the album manager window.\n"
    "  /start         make one picture of the selected album that may show now the\n"
    "                 wallpaper, at random, and end without a window (the logon\n"
    "                 change); without a settings file QOVA.ini the window opens.\n"
    "  /follow        the timed run at each moment the schedules change, which\n"
    "                 follows them with the wallpaper (while start-up is on).\n"
    "  --help         show this text.\n"
    "  --version      show the version.\n"
    "Any other argument acts as /start.\n";

}  // namespace

bool AnswerInformationRequest(const std::string& argumentText, std::ostream& out) {
    // The whole text must match: "--Help", or "--help" with a blank after it, falls through to
    // false and is left to the caller.
    if (argumentText == "--help") {
        out << kUsage << std::flush;
        return true;
    }
    if (argumentText == "--version") {
        // The macro has to be a string literal, because it is joined to its neighbours at compile
        // time.
        out << "hinatamado " HINATAMADO_VERSION "\n" << std::flush;
        return true;
    }
    return false;
}

}  // namespace hinatamado
