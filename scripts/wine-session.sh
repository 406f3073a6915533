# Sourced by the scripts that run Windows programs: starts an Xvfb of our own on a
# free display and prepares the Wine prefix build/wineprefix once; switch_to_144dpi_prefix
# moves the session to build/wineprefix-144dpi, whose screen has 144 DPI. The caller's
# EXIT trap must call stop_wine_session.
root=${root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}

export WINEDEBUG=-all
export WINEPREFIX="$root/build/wineprefix"
export LANG=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml="   # no Mono/Gecko install prompts

xvfb_pid=""

start_wine_session() {
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
  done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.1
  done
  prepare_wine_prefix
}

# Wine reads the screen's DPI when it starts: the high-DPI tests need a prefix of their own,
# entered after the first one's server has ended.
switch_to_144dpi_prefix() {
  wineserver -k >/dev/null 2>&1 || true
  export WINEPREFIX="$root/build/wineprefix-144dpi"
  prepare_wine_prefix 144
}

# The optional argument is the screen's DPI, set once when the prefix is made (96 if none).
prepare_wine_prefix() {
  if [ ! -f "$WINEPREFIX/.orbelin-ready" ]; then
    rm -rf "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    # Without a window manager Wine waits ~2 s whenever a captioned window hides.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    if [ -n "${1:-}" ]; then
      wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    fi
    wineserver -w
    touch "$WINEPREFIX/.orbelin-ready"
  fi
  # Wine finds the MS Sans Serif and Tahoma of Debian's fonts-wine only in the prefix, and
  # Marlett there too, the symbol font of the title bars' buttons (without it they show as
  # the letters "0 1 r").
  cp -u /usr/share/wine/fonts/ms_sans_serif.ttf /usr/share/wine/fonts/tahoma*.ttf \
        /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  wineserver -p 60  # keep one server for the whole run: each start is faster
  # Start Wine's background services now, detached from any pipe: started by the first
  # program of a test run they would inherit its output pipe and keep the runner waiting.
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

stop_wine_session() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
