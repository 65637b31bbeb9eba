#pragma once
// The windows' own texts beyond the control captions of Layout.h.
namespace hinatamado::texts {

// The add dialog's filters; the first lists every picture the wallpaper takes.
inline constexpr const char* kOpenFilterPictures = "画像ファイル";
inline constexpr const char* kOpenFilterOthers = "ビットマップ|*.bmp|JPEG|*.jpg;*.jpeg|すべてのファイル|*.*|";
inline constexpr const char* kRefusedPictures = "追加できない画像ファイルがありました。\r\n";
inline constexpr const char* kNoAlbumSelected =
    "アルバムが選ばれていません。\r\nアルバムを選んでから画像ファイルを追加してください。";
inline constexpr const char* kPictureRefused = "この画像は表示できません。\r\n";
inline constexpr const char* kClearQuestion = "一覧がすべて消されてしまいます。\r\nよろしいですか？";
inline constexpr const char* kClearCaption = "クリア";
inline constexpr const char* kStoreFailed = "設定ファイルに保存できませんでした。\n";
inline constexpr const char* kNumbersWanted = "必要な数値を入力してください";
inline constexpr const char* kScheduleCaption = "設定";
inline constexpr const char* kAlbumNamePrompt = "アルバム名を指定してください。";
inline constexpr const char* kAddAlbumCaption = "アルバムの追加";

}  // namespace hinatamado::texts
