#pragma once
// What the settings file, the wallpaper change and the file dialogs tell the
// user, in one place; the windows' own texts are in ui/Texts.h, which
// includes these.
#include "platform/Texts.h"

namespace hinatamado {
inline constexpr const char* kProgramTitle = "ひなたまど";
}  // namespace hinatamado

namespace hinatamado::texts {

inline constexpr const char* kEnableActiveDesktop = "ActiveDesktopが有効になっていません。\r\n有効にしますか？";
inline constexpr const char* kChooseFolder = "フォルダを選択してください。";

// Why the settings file refused a store; those ending in ": " are followed
// by the name or text refused.
inline constexpr const char* kUnstorableSection = "設定ファイルに保存できないセクション名です: ";
inline constexpr const char* kUnstorableKey = "設定ファイルに保存できないキー名です: ";
inline constexpr const char* kValueWithLineBreak = "改行を含む値は設定ファイルに保存できません。";
inline constexpr const char* kUnreadableBeforeStore = "設定ファイルを読み込めないため保存できません: ";
inline constexpr const char* kPathWithAlbumMark = "「<<」を含むパスは設定ファイルに保存できません: ";
inline constexpr const char* kPathWithLineBreak = "改行を含むパスは設定ファイルに保存できません。";
inline constexpr const char* kPathIsAlbumEnd = "「@」というパスは設定ファイルに保存できません。";
inline constexpr const char* kAlbumNameWithComma = "「,」を含む名前はアルバム名に使えません。";
inline constexpr const char* kAlbumNameWithBracket = "「[」「]」を含む名前はアルバム名に使えません。";
inline constexpr const char* kAlbumNameWithLineBreak = "改行を含む名前はアルバム名に使えません。";
inline constexpr const char* kAlbumNameWithOuterBlank = "前後に空白のある名前はアルバム名に使えません。";
inline constexpr const char* kAlbumNameOfGeneralSection = "「QOVA」はアルバム名に使えません。";
inline constexpr const char* kAlbumWithoutName = "名前のないアルバムは保存できません。";
// 「NAME」 then this: an album the general section's name would overwrite.
inline constexpr const char* kAlbumNotStorable = "」という名前のアルバムは保存できません。";

}  // namespace hinatamado::texts
