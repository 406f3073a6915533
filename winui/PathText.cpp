/*
 * A static control with SS_PATHELLIPSIS that leaves its background to its parent, as a label does.
 */
#include "PathText.h"

namespace winui {

void PathText::Create(const ControlArgs& args)
{
    CreateStandard("Static", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_PATHELLIPSIS, 0, args);
}

HBRUSH PathText::OnControlColor(HDC dc)
{
    PaintParentBackground(dc);
    SetBkMode(dc, TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

} // namespace winui
