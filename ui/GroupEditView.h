#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hinatamado {

// What the album list editor's behaviour asks of a toolkit. Every call shows
// state the behaviour already holds; none of them reports back.
class GroupEditView {
public:
    virtual ~GroupEditView() = default;
    virtual intptr_t NativeHandle() = 0;
    // Replaces the rows; no row is selected afterwards.
    virtual void ShowNames(const std::vector<std::string>& names) = 0;
    virtual void AppendName(const std::string& name) = 0;
    virtual void RemoveName(int row) = 0;
    // -1 for none.
    virtual void ShowSelectedRow(int row) = 0;
    // Ends the modal dialog.
    virtual void Close() = 0;
};

}  // namespace hinatamado
