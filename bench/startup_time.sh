#!/usr/bin/env bash
# Start to first frame of the real executable against the local backend, with a warm disk: runs the
# bundle RUNS times (default 5) under a virtual display and reports, from the diagnostics log, the time
# from the first start-up line to the interface call, from process start to the window being mapped (no
# window manager runs, so mapping follows the client's request at once), and from process start to the
# screen the start settles on being drawn: with the fresh folders of the runs, the login screen. At the first
# frame and on that screen no Qt WebEngine library may be mapped and no QtWebEngineProcess run: the
# embedded browser is opened for a web view only. A run that finds one fails the benchmark.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QV_BUILD_DIR:-$root/build}"
runs="${RUNS:-5}"

if [[ -z "${DISPLAY:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- "$0" "$@"
fi

work="$(mktemp -d)"
trap 'kill "${backend_pid:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
echo -n bench | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true

"$build_dir/backend/quorvantis-backend" --port 0 --data "$work/backend" >"$work/backend.log" 2>&1 &
backend_pid=$!
for _ in $(seq 100); do
    origin="$(sed -n 's/^quorvantis-backend listening on //p' "$work/backend.log")"
    [[ -n "$origin" ]] && break
    sleep 0.1
done

bundle="$work/bundle"
cp -r "$build_dir/bundle" "$bundle"
sed -i "s|^VEK_BACKEND_URL=.*|VEK_BACKEND_URL=$origin|" "$bundle/data/assets/.env"
log="$XDG_DATA_HOME/com.quorvantis/quorvantis/quorvantis_diagnostics.log"

# One X client starts the bundle, follows its window's mapping and then its pixels, with one clock for
# all: a polling loop of short-lived tools would add their start-up (tens of milliseconds here) to each run.
for run in $(seq "$runs"); do
    rm -f "$log"
    read -r mapped_ms drawn_ms first_libraries first_helpers settled_libraries settled_helpers \
        < <(/usr/bin/python3 "$root/bench/startup_frames.py" "$bundle/quorvantis")
    first=$(grep -m1 '\[STARTUP\] 1\.' "$log" | sed 's/^\[\([^]]*\)\].*/\1/')
    last=$(grep -m1 '\[STARTUP\] 13\.' "$log" | sed 's/^\[\([^]]*\)\].*/\1/')
    sequence_ms=$(python3 -c "from datetime import datetime as d; f='%Y-%m-%dT%H:%M:%S.%f'; print(round((d.strptime('$last'.ljust(26,'0')[:26],f)-d.strptime('$first'.ljust(26,'0')[:26],f)).total_seconds()*1000,1))")
    echo "run $run: start sequence ${sequence_ms} ms, process start to mapped window ${mapped_ms} ms, to the settled screen drawn ${drawn_ms} ms"
    echo "run $run: Qt WebEngine at the first frame: ${first_libraries} libraries mapped, ${first_helpers} QtWebEngineProcess; on the settled screen: ${settled_libraries}, ${settled_helpers}"
    if [[ "$first_libraries$first_helpers$settled_libraries$settled_helpers" != "0000" ]]; then
        echo "Qt WebEngine was opened at start" >&2
        exit 1
    fi
done
