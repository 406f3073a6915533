#!/bin/bash
# Runs a Windows test program under wine with the drive Q: linked to a fresh folder, and
# tells the program so through ORBELIN_TEST_DRIVE, and that folder's Linux path through
# ORBELIN_TEST_DRIVE_HOST (the same files seen through drive Z:).
# usage: with-wine-drive.sh PROGRAM [ARGS...]
set -u
: "${WINEPREFIX:?run inside a Wine session (scripts/wine-session.sh)}"
folder=$(mktemp -d)
link="$WINEPREFIX/dosdevices/q:"
trap 'rm -f "$link"; rm -rf "$folder"' EXIT
ln -sfn "$folder" "$link"
ORBELIN_TEST_DRIVE=Q: ORBELIN_TEST_DRIVE_HOST=$folder wine "$@"
