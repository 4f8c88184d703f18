#!/bin/bash
# How long each program takes from its start until its window is mapped on an
# X display, against a Qt program that shows an empty window of the same
# size, all started in turn, RUNS rounds. Prints every round, the
# medians and each program's ratio to the empty window (goal: at most 1.5);
# then the same for the window's first paint, what the operator first sees.
# Without a display it runs itself again under xvfb-run, and without a
# session bus under dbus-run-session, as a desktop session has one: without
# it, the accessibility bridge that Qt starts at a window's first text waits
# while libdbus looks for dbus-launch to start a bus, which no desktop does.
# Each start gets fresh settings, data and journal folders.
#   window_start.sh TIME_TO_MAP EMPTY_WINDOW PROGRAM... [-- RUNS]
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    exec dbus-run-session -- "$0" "$@"
fi
time_to_map=$1
shift
programs=()
runs=7
while [ $# -gt 0 ]; do
    if [ "$1" = "--" ]; then
        runs=$2
        break
    fi
    programs+=("$1")
    shift
done
work=$(mktemp -d)
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$work}"
trap 'rm -rf "$work"' EXIT

time_start() {  # $1: program
    rm -rf "$work/home"
    mkdir -p "$work/home"
    QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/home/config" XDG_STATE_HOME="$work/home/state" \
        XDG_DATA_HOME="$work/home/data" "$time_to_map" "$1"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for run in $(seq "$runs"); do
    line="run $run:"
    for i in "${!programs[@]}"; do
        read -r mapped painted < <(time_start "${programs[$i]}")
        echo "$mapped" >> "$work/$i.mapped"
        echo "$painted" >> "$work/$i.painted"
        line+=" $(basename "${programs[$i]}") $mapped ms (painted $painted)"
    done
    echo "$line" >&2
done

report() {  # $1: mapped or painted, $2: what the goal says
    local reference
    reference=$(median < "$work/0.$1")
    echo "window $1, medians of $runs: $(basename "${programs[0]}") $reference ms"
    for i in "${!programs[@]}"; do
        [ "$i" -eq 0 ] && continue
        awk -v name="$(basename "${programs[$i]}")" -v m="$(median < "$work/$i.$1")" -v r="$reference" -v goal="$2" \
            'BEGIN { printf "    %s %.1f ms, ratio %.2f%s\n", name, m, m / r, goal }'
    done
}
report mapped " (goal <= 1.5)"
if ! grep -q -- - "$work/0.painted"; then
    report painted ""
fi
