# Stopping a test's private tmux server; sourced by the terminal tests.
# `kill-server` returns before the server has gone, and a new session started
# on the same socket at that moment reaches the dying server and fails with
# "server exited unexpectedly"; so this waits until the process has ended.

tmux_stop() {  # tmux_stop SOCKET
  local pid _
  pid=$(tmux -L "$1" list-sessions -F '#{pid}' 2>/dev/null | head -1)
  tmux -L "$1" kill-server 2>/dev/null
  [ -n "$pid" ] || return 0
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.05
  done
  echo "tmux server $pid on $1 did not stop" >&2
}
