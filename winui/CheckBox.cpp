/*
 * An auto check box: the system toggles the check on each click.
 */
#include "CheckBox.h"

namespace winui {

void CheckBox::Create(const ControlArgs& args) { CreateStandard("Button", BS_AUTOCHECKBOX | WS_TABSTOP, 0, args); }

bool CheckBox::Checked() const { return Send(BM_GETCHECK) == BST_CHECKED; }

} // namespace winui
