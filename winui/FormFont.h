#pragma once
// The font of every window of both programs.
#include "Font.h"

constexpr winui::FontArgs ClassicFont{"MS Sans Serif", 11};
