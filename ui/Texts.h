#pragma once
// The windows' own texts beyond the control captions of Layout.h; the
// texts of the rooms below come with core/Texts.h.
#include "core/Texts.h"

namespace hinatamado::texts {

// The add dialog's filters; the first lists every picture the wallpaper takes.
inline constexpr const char* kOpenFilterPictures = "画像ファイル";
inline constexpr const char* kOpenFilterOthers = "ビットマップ|*.bmp|JPEG|*.jpg;*.jpeg|すべてのファイル|*.*|";
inline constexpr const char* kRefusedPictures = "追加できない画像ファイルがありました。\r\n";
inline constexpr const char* kNoAlbumSelected =
    "アルバムが選ばれていません。\r\nアルバムを選んでから画像ファイルを追加してください。";
inline constexpr const char* kPictureRefused = "この画像は表示できません。\r\n";
inline constexpr const char* kWallpaperNotChanged = "壁紙を切り替えられませんでした。\r\n";
// Why a picture could not be used, after its path in those two boxes.
inline constexpr const char* kMissingFile = "画像ファイルが見つかりません。";
inline constexpr const char* kFormatNotTaken = "対応していない形式のファイルです。";
inline constexpr const char* kTooLarge = "画像が大きすぎます。";
inline constexpr const char* kUnreadable = "画像ファイルを読み込めませんでした。";
inline constexpr const char* kDamaged = "画像ファイルが壊れています。";
inline constexpr const char* kDesktopNotRunning = "デスクトップが動いていないため、壁紙を設定できません。";
inline constexpr const char* kDesktopRefused = "デスクトップが壁紙の変更を受け付けませんでした。";
// The preview area's words in place of a picture it cannot show: short, as
// the area is small, and broken into lines between phrases ("\n"), never
// inside a word; a view shows each line whole, in a smaller font where it
// must.
inline constexpr const char* kPreviewMissingFile = "ファイルが\n見つかりません";
inline constexpr const char* kPreviewFormatNotTaken = "対応していない\n形式です";
inline constexpr const char* kPreviewTooLarge = "画像が\n大きすぎます";
inline constexpr const char* kPreviewUnreadable = "この画像は\n表示できません";
inline constexpr const char* kPreviewDamaged = "画像ファイルが\n壊れています";
// At a close with the start-up switch on, when the next timed change could
// not be scheduled: what it means, why, and what still works.
inline constexpr const char* kFollowNotScheduled = "時刻による壁紙の切り替えを予約できませんでした。\r\n";
inline constexpr const char* kNoScheduler =
    "このセッションでは systemd のユーザーマネージャーが応答しません（systemd --user が動いていません）。";
inline constexpr const char* kSchedulerRefused = "予約が受け付けられませんでした。";
inline constexpr const char* kLogonChangeOnly = "\r\n壁紙はログオン時にだけ替わります。";
inline constexpr const char* kClearQuestion = "一覧がすべて消されてしまいます。\r\nよろしいですか？";
inline constexpr const char* kClearCaption = "クリア";
inline constexpr const char* kStoreFailed = "設定ファイルに保存できませんでした。\n";
inline constexpr const char* kNumbersWanted = "必要な数値を入力してください";
inline constexpr const char* kScheduleCaption = "設定";
inline constexpr const char* kAlbumNamePrompt = "アルバム名を指定してください。";
inline constexpr const char* kAddAlbumCaption = "アルバムの追加";
inline constexpr const char* kAlbumNameTaken = "同じ名前のアルバムがすでにあります。";

}  // namespace hinatamado::texts
