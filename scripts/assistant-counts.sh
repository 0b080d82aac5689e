# Source this file: assistant_counts prints Linux's view of the running
# vxmr.exe (Wine keeps no counts of another process): resident memory,
# threads and open files.
assistant_counts() {
  local pid fds
  pid="$(pgrep -f 'vxmr\.exe' | head -1)" || true
  [[ -n $pid ]] || { echo "no vxmr.exe"; return; }
  fds="$(ls "/proc/$pid/fd" 2>/dev/null | wc -l)"
  awk -v fds="$fds" '/^VmRSS/ {rss = $2} /^Threads/ {t = $2}
    END {printf "resident %.1f MiB, %d threads, %d open files (Linux)", rss / 1024, t, fds}' "/proc/$pid/status"
}
