#pragma once
// A macro, not a constant, because the resource compiler reads it too (the version information).
#define ORBELIN_OWNERSHIP_NOTICE "Orbelin \xA9 Thandry. All rights reserved."
