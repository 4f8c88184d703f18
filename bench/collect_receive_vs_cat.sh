#!/bin/bash
# (a) RECORDS records of 12 bytes (11 characters and ETX, then one EOT) pushed
# through a socat pseudo-terminal pair into `receive --until-eot`, which prints
# every record and saves the day's text file, against `head -c` (cat that stops
# once the whole stream is in) reading the same stream through a pair of its
# own. The two alternate, run by run, so that both meet the same load of a
# shared machine. Prints every pair, the median time of each and the ratio of
# the medians (goal: at most 2). The receive journal goes to a state folder of
# its own, which must be empty again after every run. BASELINE, when set, is
# another build of the program (say, of the main branch) timed in the same
# rotation, for a before-and-after figure from one sitting.
#   [BASELINE=OTHER_PROGRAM] collect_receive_vs_cat.sh PROGRAM [RECORDS] [RUNS]
set -euo pipefail
program=$1
baseline=${BASELINE:-}
records=${2:-1000000}
runs=${3:-5}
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

time_receive() {  # $1: the program
    start_pair ours
    rm -rf "$work/data"
    XDG_STATE_HOME="$work/state" "$1" receive --port "$work/ours-a" --until-eot --data-dir "$work/data" > "$work/ours.out" &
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
    # every record and the separator (the path written goes to standard error)
    [ "$lines" -eq $(( records + 1 )) ] || echo "receive printed $lines lines, not $(( records + 1 ))" >&2
    local left
    left=$(find "$work/state" -type f 2>/dev/null | wc -l)
    [ "$left" -eq 0 ] || echo "receive left $left files in its journal folder" >&2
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

: > "$work/ours.ms"
: > "$work/base.ms"
: > "$work/cat.ms"
for run in $(seq "$runs"); do
    o=$(time_receive "$program")
    echo "$o" >> "$work/ours.ms"
    if [ -n "$baseline" ]; then
        b=$(time_receive "$baseline")
        echo "$b" >> "$work/base.ms"
    fi
    c=$(time_cat)
    echo "$c" >> "$work/cat.ms"
    echo "run $run: receive $o ms${baseline:+, baseline $b ms}, cat $c ms" >&2
done
ours=$(median < "$work/ours.ms")
plain=$(median < "$work/cat.ms")
awk -v r="$records" -v o="$ours" -v c="$plain" 'BEGIN {
    printf "(a) %d records through a pty: receive --until-eot %d ms, cat %d ms, ratio %.2f (goal <= 2)\n", r, o, c, o / c }'
if [ -n "$baseline" ]; then
    base=$(median < "$work/base.ms")
    awk -v b="$base" -v c="$plain" 'BEGIN { printf "    baseline %d ms, ratio %.2f\n", b, b / c }'
fi
