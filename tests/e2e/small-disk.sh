#!/usr/bin/env bash
# A small disk for the test of a save onto a full disk: mounts (or unmounts) a tmpfs of
# 256 KB at the folder. Needs root, as the test command runs.
set -eu
action=$1
folder=$2
case $action in
  mount)
    mkdir -p "$folder"
    mountpoint -q "$folder" && umount "$folder"
    mount -t tmpfs -o size=256k tmpfs "$folder"
    ;;
  unmount)
    mountpoint -q "$folder" && umount "$folder"
    rmdir "$folder" 2>/dev/null || true
    ;;
esac
