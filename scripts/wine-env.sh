# Source this file: it starts a virtual X display and prepares a Wine prefix
# in which Windows programs run without any dialog, then exports what Wine
# needs. Call vxmr_wine_cleanup (or let the EXIT trap do it) to end both.
#   VXMR_WINE_PREFIX  prefix folder (default: build/wine-prefix)
#   VXMR_WIN_VERSION  Windows version Wine reports (default: its own, 6.1)
#   VXMR_DPI          display scaling of the prefix, 96 (default) to 480; set
#                     it only with a prefix of its own (scripts/wine-dpi.sh)
#   VXMR_SCREEN       the virtual display's size and depth (default 1280x1024x24)

_vxmr_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# A UTF-8 locale that every Debian machine has: Wine turns the command line
# and file names from the Unix locale into Windows text, and in the C or an
# unset locale every Chinese character arrives as '?'.
source "$_vxmr_root/scripts/wine-locale.sh"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX="${VXMR_WINE_PREFIX:-$_vxmr_root/build/wine-prefix}"

# Every program this file and the Wine runs call, named before anything starts.
vxmr_wine_programs_present() {
  local p missing=()
  for p in Xvfb xdpyinfo wine wineboot wineserver winepath iconv timeout; do
    command -v "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "wine-env: FAILED: not installed: ${missing[*]}; run scripts/setup-machine.sh" >&2
    return 1
  fi
}

vxmr_start_display() {
  if [[ -n "${VXMR_DISPLAY_STARTED:-}" ]]; then return 0; fi
  local n
  for n in $(seq 91 140); do
    if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then break; fi
  done
  Xvfb ":$n" -screen 0 "${VXMR_SCREEN:-1280x1024x24}" -nolisten tcp >/dev/null 2>&1 &
  VXMR_XVFB_PID=$!
  export DISPLAY=":$n"
  local i
  for i in $(seq 1 100); do
    if xdpyinfo >/dev/null 2>&1; then VXMR_DISPLAY_STARTED=1; return 0; fi
    sleep 0.1
  done
  echo "wine-env: Xvfb did not start on $DISPLAY" >&2
  return 1
}

_vxmr_write_reg() {
  # regedit reads UTF-16 files, which carry the Chinese face names intact.
  local reg="$WINEPREFIX/vxmr-setup.reg"
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n"ShowCrashDialog"=dword:00000000\r\n\r\n'
    printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug]\r\n"Debugger"=""\r\n"Auto"="1"\r\n\r\n'
    printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n'
    local face
    for face in SimSun 宋体 SimHei 黑体 "Microsoft YaHei" 微软雅黑 NSimSun 新宋体; do
      printf '"%s"="WenQuanYi Micro Hei"\r\n' "$face"
    done
    printf '\r\n'
    # No window manager runs on the virtual display: Wine draws the frames.
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"Decorated"="N"\r\n\r\n'
    # The display's scaling. Wine takes it from this value when its server
    # starts (the machine-wide one under HKLM\System\CurrentControlSet\
    # Hardware Profiles\Current\Software\Fonts only when this one is absent).
    # Without VXMR_DPI the value goes, so a prefix never keeps a scaling it
    # was once given.
    printf '[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n'
    if [[ -n "${VXMR_DPI:-}" ]]; then
      printf '"LogPixels"=dword:%08x\r\n\r\n' "$VXMR_DPI"
    else
      printf '"LogPixels"=-\r\n\r\n'
    fi
    if [[ -n "${VXMR_WIN_VERSION:-}" ]]; then
      printf '[HKEY_CURRENT_USER\\Software\\Wine]\r\n"Version"="%s"\r\n\r\n' "$VXMR_WIN_VERSION"
    fi
  } | iconv -f UTF-8 -t UTF-16 > "$reg"
  wine regedit /S "$reg" >/dev/null 2>&1 || { echo "wine-env: FAILED: wine regedit of $reg" >&2; return 1; }
  wineserver -w
}

vxmr_prepare_prefix() {
  local stamp="$WINEPREFIX/.vxmr-ready-3-${VXMR_WIN_VERSION:-default}${VXMR_DPI:+-dpi$VXMR_DPI}"
  if [[ -f "$stamp" ]]; then return 0; fi
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || { echo "wine-env: FAILED: wineboot -i in $WINEPREFIX" >&2; return 1; }
  wineserver -w
  _vxmr_write_reg || return 1
  rm -f "$WINEPREFIX"/.vxmr-ready-*
  touch "$stamp"
}

vxmr_wine_cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  if [[ -n "${VXMR_XVFB_PID:-}" ]]; then
    kill "$VXMR_XVFB_PID" >/dev/null 2>&1 || true
    wait "$VXMR_XVFB_PID" 2>/dev/null || true
    unset VXMR_XVFB_PID VXMR_DISPLAY_STARTED
  fi
}

# A DPI that Windows would not offer is a mistake in the caller, not a scale.
vxmr_dpi_valid() {
  if [[ -n "${VXMR_DPI:-}" ]] && ! [[ $VXMR_DPI =~ ^[0-9]+$ && $VXMR_DPI -ge 96 && $VXMR_DPI -le 480 ]]; then
    echo "wine-env: FAILED: VXMR_DPI=$VXMR_DPI is not a DPI from 96 to 480" >&2
    return 1
  fi
}

vxmr_wine_programs_present && vxmr_dpi_valid && vxmr_start_display && vxmr_prepare_prefix
