#include "ui/AlbumManager.h"

#include <windows.h>

namespace hinatamado {

// The album manager window is not part of this executable yet: say so, and
// wait for the answer as the window would wait to be closed.
int RunAlbumManager(int, char**) {
    MessageBoxW(nullptr,
                L"アルバムの管理ウィンドウは、この実行ファイルにはまだ組み込まれていません。\r\n"
                L"壁紙の自動変更 (/start) は使えます。",
                L"ひなたまど", MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
    return 0;
}

}  // namespace hinatamado
