#pragma once
#include <functional>
#include <string>

namespace hinatamado {

// The program's entry: unattended random change when the settings file exists
// and `argumentText` is not empty, otherwise `openWindow`. Returns the exit
// code.
int Main(const std::string& argumentText, const std::function<int()>& openWindow);

}  // namespace hinatamado
