#pragma once
#include <string>
#include <vector>

#include "ui/UserQuestions.h"

namespace hinatamado {

// What the album list editor's behaviour asks of a toolkit. Every call shows
// state the behaviour already holds; none of them reports back.
class GroupEditView : public UserQuestions {
public:
    virtual ~GroupEditView() = default;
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
