#!/bin/bash
# (a) RECORDS records of 12 bytes (11 characters and ETX, then one EOT) pushed
# through a socat pseudo-terminal pair into `receive --until-eot`, which prints
# every record and saves the day's text file, against `head -c` (cat that stops
# once the whole stream is in) reading the same stream through a pair of its
# own. Prints the median time of each and the ratio (goal: at most 2).
#   collect_receive_vs_cat.sh PROGRAM [RECORDS] [RUNS]
set -euo pipefail
program=$1
records=${2:-200000}
runs=${3:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 -c "
import sys
sys.stdout.buffer.write(b''.join(b'R%010d\x03' % i for i in range($records)) + b'\x04')" > "$work/stream"
size=$(stat -c %s "$work/stream")

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# A fresh pair for every run; its socat is ended by end_pair.
start_pair() {  # $1: name
    rm -f "$work/$1-a" "$work/$1-b"
    socat pty,raw,echo=0,link="$work/$1-a" pty,raw,echo=0,link="$work/$1-b" 2>/dev/null &
    socat_pid=$!
    until [ -e "$work/$1-a" ] && [ -e "$work/$1-b" ]; do sleep 0.01; done
}

end_pair() {
    kill "$socat_pid" 2>/dev/null || true
    wait "$socat_pid" 2>/dev/null || true
}

# Bytes sent before the reader has opened its end would not reach it.
wait_until_open() {  # $1: pid, $2: the pty link it opens
    local device
    device=$(readlink -f "$2")
    until ls -l "/proc/$1/fd" 2>/dev/null | grep -q -- "-> $device\$"; do
        kill -0 "$1" 2>/dev/null || { echo "reader $1 ended before opening $2" >&2; exit 1; }
        sleep 0.01
    done
}

time_receive() {
    start_pair ours
    rm -rf "$work/data"
    "$program" receive --port "$work/ours-a" --until-eot --data-dir "$work/data" > "$work/ours.out" &
    local reader=$!
    wait_until_open "$reader" "$work/ours-a"
    local start
    start=$(now_ms)
    cat "$work/stream" > "$work/ours-b"
    wait "$reader"
    echo $(( $(now_ms) - start ))
    end_pair
    local lines
    lines=$(wc -l < "$work/ours.out")
    # every record, the separator and the path written
    [ "$lines" -eq $(( records + 2 )) ] || echo "receive printed $lines lines, not $(( records + 2 ))" >&2
}

time_cat() {
    start_pair cat
    head -c "$size" < "$work/cat-a" > "$work/cat.out" &
    local reader=$!
    wait_until_open "$reader" "$work/cat-a"
    local start
    start=$(now_ms)
    cat "$work/stream" > "$work/cat-b"
    wait "$reader"
    echo $(( $(now_ms) - start ))
    end_pair
    cmp -s "$work/stream" "$work/cat.out" || echo "cat did not get the stream whole" >&2
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

ours=$(for _ in $(seq "$runs"); do time_receive; done | median)
plain=$(for _ in $(seq "$runs"); do time_cat; done | median)
awk -v r="$records" -v o="$ours" -v c="$plain" 'BEGIN {
    printf "(a) %d records through a pty: receive --until-eot %d ms, cat %d ms, ratio %.2f (goal <= 2)\n", r, o, c, o / c }'
