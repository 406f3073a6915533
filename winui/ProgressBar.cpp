/*
 * Drives a progress bar over the fixed range 0 to Steps.
 */
#include "ProgressBar.h"

#include <commctrl.h>

namespace winui {

void ProgressBar::Create(const ControlArgs& args)
{
    CreateStandard(PROGRESS_CLASSA, 0, 0, args);
    Send(PBM_SETRANGE32, 0, Steps);
}

void ProgressBar::SetProgress(unsigned long long done, unsigned long long total)
{
    // For example, 3 of 4 gives 3 * 1000 / 4 = 750, and done at or past total gives the full 1000.
    const unsigned long long step = total == 0 ? 0 : (done >= total ? Steps : done * Steps / total);
    Send(PBM_SETPOS, static_cast<WPARAM>(step));
}

int ProgressBar::Position() const { return static_cast<int>(Send(PBM_GETPOS)); }

} // namespace winui
