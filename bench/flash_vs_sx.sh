#!/usr/bin/env bash
# Sends 1 MiB to lrzsz's rx over a pseudo-terminal, once with our `flash`
# command and once with lrzsz's own sender `sx`, and prints both times and
# their ratio (the goal: flash within 1.1 x of sx).
#
#   bench/flash_vs_sx.sh PROGRAM [RUNS]
#
# PROGRAM is hx7300setup or hx7300setup_eng; each sender runs RUNS times
# (default 5) with a fresh pseudo-terminal and receiver, and the median counts.
# Both times include rx's wait of about 1 s of silence after the EOT.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib_pty.sh"

program=${1:?usage: flash_vs_sx.sh PROGRAM [RUNS]}
runs=${2:-5}
for tool in socat rx sx; do
    command -v "$tool" >/dev/null || { echo "flash_vs_sx: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
socat_pid=
cleanup() {
    [ -n "$socat_pid" ] && kill "$socat_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

image=$work/image.bin
head -c 1048576 /dev/urandom >"$image"

# Starts a fresh receiver behind $work/rx/port.
start_receiver() { start_behind_pty flash_vs_sx "rx -X out.bin"; }

# Waits for the receiver and checks that it holds the whole image.
check_received() {
    wait "$socat_pid" || true
    socat_pid=
    cmp -s "$image" "$work/rx/out.bin" || { echo "flash_vs_sx: $1 delivered a different file" >&2; exit 1; }
}

# Prints the seconds one send took.
time_send() {
    local sender=$1 start end
    start_receiver
    start=$(date +%s.%N)
    if [ "$sender" = flash ]; then
        # The flash history goes to the work folder, not beside the program.
        "$program" flash "$image" --port "$work/rx/port" --data-dir "$work/data" 2>/dev/null
    else
        sx -X "$image" <"$work/rx/port" >"$work/rx/port" 2>/dev/null
    fi
    end=$(date +%s.%N)
    check_received "$sender"
    echo "$end - $start" | bc -l
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

best() {
    sort -g | head -1
}

flash_times=()
sx_times=()
for _ in $(seq "$runs"); do
    flash_times+=("$(time_send flash)")
    sx_times+=("$(time_send sx)")
done
# The median is the figure; the best run shows what a quiet machine gives, as
# other load slows both senders alike only on average.
flash=$(printf '%s\n' "${flash_times[@]}" | median)
sx=$(printf '%s\n' "${sx_times[@]}" | median)
flash_best=$(printf '%s\n' "${flash_times[@]}" | best)
sx_best=$(printf '%s\n' "${sx_times[@]}" | best)
printf 'flash: median %.3f s, best %.3f s   (runs: %s)\n' "$flash" "$flash_best" "$(printf '%.3f ' "${flash_times[@]}")"
printf 'sx:    median %.3f s, best %.3f s   (runs: %s)\n' "$sx" "$sx_best" "$(printf '%.3f ' "${sx_times[@]}")"
printf 'ratio flash/sx: median %.3f, best %.3f (goal: at most 1.1)\n' \
    "$(echo "$flash / $sx" | bc -l)" "$(echo "$flash_best / $sx_best" | bc -l)"
