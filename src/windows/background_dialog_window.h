#pragma once
// The background settings dialog as the desk sees it: shown modally, it hands back the code of
// the user's last action, which the desk then carries out (background_dialog_data.h).

namespace tavlo {

class BackgroundDialogWindow {
public:
    virtual ~BackgroundDialogWindow() = default;
    // Shows the dialog modally, its result code first set to `code` (the dialog sets 99 as it
    // opens); returns the code it closed with.
    virtual int showModal(int code) = 0;
};

} // namespace tavlo
