#!/usr/bin/env bash
# Flashes images of 1, 128 and 30,000 bytes into a loader that acknowledges the
# EOT and drops the line at once, as a scanner does when it restarts into its
# new firmware (lrzsz's rx behind a pseudo-terminal on both sides of socat).
# Every run must exit 0 and leave the image, padded to 128-byte blocks, in the
# loader's file. Prints one line per run and the totals.
#
#   bench/flash_restarting_loader.sh PROGRAM [ROUNDS]
#
# PROGRAM is hx7300setup or hx7300setup_eng; each round sends the three sizes
# (default 4 rounds: 12 runs). Exit status 0 only when every run succeeded.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib_pty.sh"

program=${1:?usage: flash_restarting_loader.sh PROGRAM [ROUNDS]}
rounds=${2:-4}
sizes=(1 128 30000)
for tool in socat rx; do
    command -v "$tool" >/dev/null || { echo "flash_restarting_loader: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
socat_pid=
cleanup() {
    [ -n "$socat_pid" ] && kill "$socat_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

start_loader() { start_behind_pty flash_restarting_loader "rx -X out.bin" ",pty,raw,echo=0"; }

# The image as the loader stores it: padded with 0x00 to whole blocks.
padded_copy() {
    local size=$1 padded
    padded=$(( (size + 127) / 128 * 128 ))
    cp "$work/image-$size.bin" "$work/expected-$size.bin"
    truncate -s "$padded" "$work/expected-$size.bin"
}

for size in "${sizes[@]}"; do
    head -c "$size" /dev/urandom >"$work/image-$size.bin"
    padded_copy "$size"
done

runs=0
exited_0=0
files_whole=0
hang_ups=0
for round in $(seq "$rounds"); do
    for size in "${sizes[@]}"; do
        start_loader
        start=$(date +%s.%N)
        "$program" flash "$work/image-$size.bin" --port "$work/rx/port" --timeout 30 --data-dir "$work/data" \
            >/dev/null 2>"$work/err.txt"
        status=$?
        end=$(date +%s.%N)
        wait "$socat_pid" 2>/dev/null
        socat_pid=
        runs=$((runs + 1))
        [ "$status" -eq 0 ] && exited_0=$((exited_0 + 1))
        file=different
        if cmp -s "$work/expected-$size.bin" "$work/rx/out.bin"; then
            file=whole
            files_whole=$((files_whole + 1))
        fi
        # The line before the last tells how the download ended: the EOT's ACK
        # read, or the line closed by the loader before it could be.
        printf 'round %d  %6d bytes  exit %d  file %-9s  %.2f s  %s | %s\n' "$round" "$size" "$status" "$file" \
            "$(echo "$end - $start" | bc -l)" "$(tail -n 2 "$work/err.txt" | head -n 1)" "$(tail -n 1 "$work/err.txt")"
        if [ "$status" -eq 0 ] && ! tail -n 2 "$work/err.txt" | head -n 1 | grep -q '^[0-9]'; then
            hang_ups=$((hang_ups + 1))
        fi
    done
done
printf 'runs: %d, exit 0: %d, failed: %d, received file whole: %d, ended by the loader hanging up: %d\n' \
    "$runs" "$exited_0" "$((runs - exited_0))" "$files_whole" "$hang_ups"
# rx on a terminal purges its input after each ACK, so a block that arrives
# within that moment is lost and asked for again after 5 s.
awk -F, 'NR > 1 { rows++; resends += $8 } END { printf "flash history: %d rows, %d resent blocks\n", rows, resends }' \
    "$work/data/flash-history.csv"
[ "$exited_0" -eq "$runs" ] && [ "$files_whole" -eq "$runs" ]
