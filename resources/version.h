#pragma once
// Orbelin's version: the version information of every program and the release's name
// (scripts/package.sh reads ORBELIN_VERSION_TEXT here).
#define ORBELIN_VERSION_MAJOR 1
#define ORBELIN_VERSION_MINOR 2
#define ORBELIN_VERSION_TEXT "1.2"
