/*
 * Edit runs onChange through RunHandler on every EN_CHANGE, including changes the program makes.
 * Memo is read-only and disabled, with its lines joined into one text.
 */
#include "Edit.h"

#include "Lines.h"

namespace winui {

void Edit::Create(const ControlArgs& args, std::function<void()> handler)
{
    onChange = std::move(handler);
    CreateStandard("Edit", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, args);
}

void Edit::OnCommand(int code)
{
    if (code == EN_CHANGE && onChange)
        RunHandler(onChange);
}

void Memo::Create(const ControlArgs& args, const std::vector<std::string>& lines)
{
    CreateStandard("Edit", ES_MULTILINE | ES_READONLY | WS_DISABLED, WS_EX_CLIENTEDGE, args);
    SetText(JoinLines(lines));
}

} // namespace winui
