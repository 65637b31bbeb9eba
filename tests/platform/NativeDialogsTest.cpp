#include <gtest/gtest.h>

#include "platform/NativeFacilities.h"

namespace hinatamado::platform {
namespace {

// Without a widget application (the unattended change) the box cannot show;
// the question is answered "no" and the text goes to the error output.
TEST(NativeMessageBox, WithoutAnApplicationAnswersWithoutShowing) {
    auto native = CreateNativeDialogs();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(native->MessageBox(0, "有効にしますか？", "ひなたまど", MB_YESNO | MB_ICONQUESTION),
              IDNO);
    EXPECT_EQ(native->MessageBox(0, "失敗", "ひなたまど", 48), IDOK);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("有効にしますか？"), std::string::npos);
    EXPECT_NE(err.find("失敗"), std::string::npos);
    OpenFileName ofn;
    ofn.lpstrFile = std::string(16, '\0');
    ofn.nMaxFile = 16;
    EXPECT_FALSE(native->GetOpenFileNameA(ofn));
    std::string typed;
    EXPECT_FALSE(native->InputBox(0, "アルバム名を指定してください。", "アルバムの追加", typed));
}

}  // namespace
}  // namespace hinatamado::platform
