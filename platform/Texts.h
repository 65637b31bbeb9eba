#pragma once
// The words of the boxes the platform draws itself (where the system does not
// supply its own). The other rooms' texts are in core/Texts.h and ui/Texts.h,
// which include these.
namespace hinatamado::texts {

inline constexpr const char* kOkButton = "OK";
inline constexpr const char* kCancelButton = "キャンセル";
// A question's buttons, named by the program whatever the system's language
// (Qt's boxes, and the Windows box's buttons), with a Japanese Windows'
// access keys.
inline constexpr const char* kYesButton = "はい(&Y)";
inline constexpr const char* kNoButton = "いいえ(&N)";

}  // namespace hinatamado::texts
