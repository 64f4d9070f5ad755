#pragma once
// The sheet twin of the text input dialog, with which the query tab strip renames a tab. It
// behaves as InputApprovalModal does; as a sheet it blocks only the window that was in front
// when it was made (and the whole program when there was none).
#include "controls/ui/inputapprovalmodal.h"

namespace varo {

class InputSheetModal : public TextInputDialog {
    Q_OBJECT
public:
    // The one sheet: the open one, or a new one built from the layout.
    static InputSheetModal* instance();

private:
    InputSheetModal();
};

} // namespace varo
