# Sourced by the flash benchmarks. Starts COMMAND in a fresh folder
# $work/rx behind a pseudo-terminal at $work/rx/port and sets socat_pid;
# EXEC_OPTIONS are added to socat's EXEC address (",pty,raw,echo=0" gives the
# command a terminal of its own instead of a socket pair).
#
#   start_behind_pty NAME COMMAND [EXEC_OPTIONS]
start_behind_pty() {
    local name=$1 command=$2 options=${3:-}
    rm -rf "$work/rx"
    mkdir "$work/rx"
    (cd "$work/rx" && exec socat pty,raw,echo=0,link="$work/rx/port" EXEC:"$command""$options" 2>/dev/null) &
    socat_pid=$!
    for _ in $(seq 500); do
        [ -e "$work/rx/port" ] && return 0
        sleep 0.01
    done
    echo "$name: socat did not make the pseudo-terminal" >&2
    exit 1
}
