/*
 * Shows lines in a read-only rich edit control.
 */
#include "RichText.h"

#include "Error.h"
#include "Lines.h"

namespace winui {

void RichText::Create(const ControlArgs& args, const std::vector<std::string>& lines)
{
    // This library registers the RichEdit20A class; it is loaded once per program and kept loaded.
    static const HMODULE library = LoadLibraryA("riched20.dll");
    if (!library)
        throw orbelin::Error("Cannot load riched20.dll");
    CreateStandard("RichEdit20A", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP,
                   WS_EX_CLIENTEDGE, args);
    SetText(JoinLines(lines));
}

} // namespace winui
