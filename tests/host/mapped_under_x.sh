#!/usr/bin/env bash
# Run inside xvfb-run: starts qti-host with the given arguments, waits until it
# reports its window on screen, asks the X server about that window, then
# stops the host with SIGTERM (which closes the window and unloads the module)
# and prints the host's exit status.
set -u
host=$1
shift
out=$(mktemp)
trap 'rm -f "$out"' EXIT

"$host" --report-mapped "$@" >"$out" &
pid=$!
for _ in $(seq 300); do
    grep -q '^mapped ' "$out" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
id=$(sed -n 's/^mapped \(0x[0-9a-f]*\)$/\1/p' "$out" | head -n 1)
if [ -z "$id" ]; then
    echo "no window reported"
    kill -TERM "$pid" 2>/dev/null
    wait "$pid"
    exit 1
fi
xwininfo -id "$id"
kill -TERM "$pid"
wait "$pid"
echo "host exit status $?"
