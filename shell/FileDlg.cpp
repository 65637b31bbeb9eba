// Placeholder until the file dialogs land.
#include "shell/FileDlg.h"

namespace hinatamado {
std::string FileDlg::ShowOpen(intptr_t, const std::string&, const std::string&) {
    Cancel = true;
    return {};
}
std::string FileDlg::ShowDir(intptr_t, const std::string&, int32_t) {
    Cancel = true;
    return {};
}
std::string FileDlg::ShowSave(intptr_t, const std::string&, const std::string&) {
    Cancel = true;
    return {};
}
}  // namespace hinatamado
