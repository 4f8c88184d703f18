#!/usr/bin/env bash
# Checks the newest Debian package in the build folder ($1) as a station would
# get it: unpacked, both programs start and answer, and the desktop entries,
# the AppStream component and the manual pages pass their validators; lintian
# finds no error. $2 is the version the programs print.
set -uo pipefail
build=$1
version=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

deb=$(ls -t "$build"/*.deb 2>/dev/null | head -n 1)
if [ -z "$deb" ]; then
    echo "no .deb in $build: build it first (./package, or cmake --build $build --target package)"
    exit 1
fi
echo "checking $deb"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
dpkg-deb -x "$deb" "$root" || { echo "dpkg-deb cannot unpack $deb"; exit 1; }

# The programs, run from the unpacked tree with their own settings folders.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state
export HX7300_EXTRA_PORTS=$work/scanner-port
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
for program in hx7300setup hx7300setup_eng; do
    binary=$root/usr/bin/$program
    [ -x "$binary" ] || { fail "$program is not in /usr/bin"; continue; }
    out=$("$binary" --version 2>&1) || fail "$program --version exits $?"
    [ "$out" = "$version" ] || fail "$program --version prints '$out', not '$version'"
    out=$("$binary" ports 2>"$work/ports.err") || fail "$program ports exits $?: $(cat "$work/ports.err")"
    grep -qxF "$HX7300_EXTRA_PORTS : $HX7300_EXTRA_PORTS" <<<"$out" ||
        grep -qF "$HX7300_EXTRA_PORTS" <<<"$out" || fail "$program ports does not list $HX7300_EXTRA_PORTS: $out"
    [ -s "$work/ports.err" ] && fail "$program ports writes to standard error: $(cat "$work/ports.err")"
    file "$binary" | grep -q ', stripped' || fail "$program is not stripped"
    [ -e "$root/usr/share/applications/$program.desktop" ] || fail "no desktop entry for $program"
    [ -e "$root/usr/share/man/man1/$program.1.gz" ] || fail "no manual page for $program"
done

# The Korean program's printing module, which it loads when it first prints:
# a printer that is not installed is named, not the module.
module=$(find "$root/usr/lib" -path '*/hx7300setup/hx7300setup-print.so')
[ -n "$module" ] || fail "the printing module is not in the package"
out=$("$root/usr/bin/hx7300setup" label HX4K9PA0041 --printer "No Such Printer" 2>&1) &&
    fail "hx7300setup label prints on a printer that is not installed"
grep -qF '"No Such Printer"' <<<"$out" || fail "hx7300setup label does not reach its printing module: $out"

# Desktop entries: valid, one main category each, each starting its program.
for entry in "$root"/usr/share/applications/*.desktop; do
    out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate $(basename "$entry"): $out"
    [ -z "$out" ] || fail "desktop-file-validate $(basename "$entry") says: $out"
    exec_line=$(sed -n 's/^Exec=//p' "$entry")
    [ -x "$root/usr/bin/${exec_line%% *}" ] || fail "$(basename "$entry") starts '$exec_line', which is not in the package"
done

# The AppStream component.
for metainfo in "$root"/usr/share/metainfo/*.metainfo.xml; do
    out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
    grep -q '<caption>' "$metainfo" || fail "the screenshot has no caption"
    grep -q "<release version=\"$version" "$metainfo" || fail "the releases do not list $version"
done

# Manual pages: man formats them without a warning, lexgrog finds their NAME.
for page in "$root"/usr/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man --warnings $(basename "$page"): $warnings"
    lexgrog "$page" >/dev/null || fail "lexgrog cannot read $(basename "$page")"
done

# Icons: the SVG and the bitmaps of their own size.
[ -e "$root/usr/share/icons/hicolor/scalable/apps/hx7300setup.svg" ] || fail "no scalable icon"
for size in 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/hx7300setup.png
    file "$icon" | grep -q "PNG image data, $size x $size" || fail "no ${size}x${size} PNG icon"
done

# Documents, dependencies, and what must not be shipped.
doc=$root/usr/share/doc/hx7300setup
[ -e "$doc/copyright" ] || fail "no copyright file"
gzip -t "$doc/changelog.gz" 2>/dev/null || fail "no changelog.gz"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6core6' <<<"$depends" || fail "Depends lacks the Qt libraries shlibdeps finds: $depends"
grep -q 'libxlsxwriter' <<<"$depends" || fail "Depends lacks the workbook library, opened at run time: $depends"
[ -z "$(find "$root" -name '*factory*.json')" ] || fail "the package holds a factory settings file"
[ ! -e "$root/etc" ] || fail "the package installs into /etc"

# lintian: no errors; its warnings are listed in the README.
if command -v lintian >/dev/null; then
    lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1
    cat "$work/lintian.txt"
    grep -q '^E:' "$work/lintian.txt" && fail "lintian reports errors"
else
    fail "lintian is not installed"
fi

[ "$failures" -eq 0 ] && echo "package checks passed"
exit $((failures > 0))
