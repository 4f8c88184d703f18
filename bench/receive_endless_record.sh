#!/bin/bash
# MIB mebibytes of random bytes with no record end (no ETX, line feed or EOT
# among them), then one EOT, pushed through a socat pseudo-terminal pair into
# `receive --until-eot`, which cuts the endless record into pieces of the cap
# and saves them beside the day's file. Prints the peak resident memory
# (/usr/bin/time's maximum resident set size) against the bytes sent, the
# time taken and what the run wrote (pieces in the cut file, its size).
#   receive_endless_record.sh PROGRAM [MIB]
set -euo pipefail
program=$1
mib=${2:-1024}
work=$(mktemp -d)
trap 'kill "$socat_pid" 2>/dev/null || true; rm -rf "$work"' EXIT

socat pty,raw,echo=0,link="$work/a" pty,raw,echo=0,link="$work/b" 2>/dev/null &
socat_pid=$!
until [ -e "$work/a" ] && [ -e "$work/b" ]; do sleep 0.01; done

XDG_STATE_HOME="$work/state" /usr/bin/time -v -o "$work/time" \
    "$program" receive --port "$work/a" --until-eot --data-dir "$work/data" > "$work/out" 2> "$work/err" &
reader=$!
device=$(readlink -f "$work/a")
# Bytes sent before the program (time's child) has opened its end would not reach it.
until program_pid=$(pgrep -P "$reader") && ls -l "/proc/$program_pid/fd" 2>/dev/null | grep -q -- "-> $device\$"; do
    kill -0 "$reader" 2>/dev/null || { echo "receive ended before opening its port:" >&2; cat "$work/err" >&2; exit 1; }
    sleep 0.01
done

start=$(date +%s%N)
{ head -c "$((mib * 1024 * 1024))" /dev/urandom | tr -d '\003\004\n'; printf '\004'; } > "$work/b"
wait "$reader" || true
end=$(date +%s%N)

peak_kib=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")
cut_file=$(find "$work/data" -name '*-unfinished.txt' | head -n 1)
pieces=$(grep -c $'\r$' "$cut_file" || true)
echo "sent about $mib MiB without a record end: $(( (end - start) / 1000000 )) ms"
echo "peak resident: $(( peak_kib / 1024 )) MiB"
echo "cut file: $(stat -c %s "$cut_file") bytes, $pieces lines"
echo "standard error:"
cat "$work/err"
