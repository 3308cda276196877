# The shared helpers of the end-to-end tests (lib/common.bash) on their
# own, in small scripts that source them as a test does:
# - a command that fails where the test does not look ends the test with
#   its status and one FAIL line that tells the truth: inside a function,
#   in a pipeline, continued over lines (its first line and whole text, at
#   the top and in a function), and inside the exit trap (e2e_cleanup,
#   whose rm fails after the test's body has gone well);
# - each way of e2e_unwritable_folder holds where the ways before it fail,
#   which root makes them do by giving up the power each needs (chattr +i
#   the immutable flag's, file modes the one to override them, unshare -m
#   the one to mount): the folder then refuses a file and a folder made the
#   game's way, and takes both once e2e_writable_again has run. Where no
#   way holds (unshare stubbed to fail as well) the test is skipped with
#   the reasons;
# - the probe of the ways stores a file as the game does, under a
#   temporary name renamed to its own: a folder that takes new files but
#   refuses renames (chattr +a) refuses it, where a bare redirect is taken.
source "$(dirname "$0")/lib/common.bash" "$@"
e2e_make_game
LIB="$E2E_SRC/tests/e2e/lib/common.bash"
STUBS="$E2E_DIR/stubs"
mkdir -p "$STUBS/rm" "$STUBS/unshare" "$E2E_DIR/tmp"
printf '#!/bin/sh\nexit 1\n' >"$STUBS/rm/rm"
printf '#!/bin/sh\nexit 1\n' >"$STUBS/unshare/unshare"
chmod +x "$STUBS/rm/rm" "$STUBS/unshare/unshare"

# Runs a script named $1 whose lines are the arguments after the first
# three, after a first line that sources common.bash; $2 is the folder of
# stub commands put first in PATH (none: ""), $3 the powers root gives up
# for it (setpriv's --bounding-set, none: ""). Sets STATUS, OUT and ERR.
# Its temporary folders land in this test's.
run_script() {
    local name="$1" stubs="$2" powers="$3" script="$E2E_DIR/$1.sh"
    shift 3
    # shellcheck disable=SC2016 # the script's own line
    printf '%s\n' 'source "$1" "$2" "$3" "$4"' "$@" >"$script"
    local -a runner=(env TMPDIR="$E2E_DIR/tmp" PATH="${stubs:+$stubs:}$PATH")
    [ -z "$powers" ] || runner=(setpriv --bounding-set="$powers" "${runner[@]}")
    STATUS=0
    "${runner[@]}" bash "$script" "$LIB" "$E2E_EXE" "$E2E_SRC" "$E2E_BUILD" \
        >"$E2E_DIR/$name.out" 2>"$E2E_DIR/$name.stderr" || STATUS=$?
    OUT="$(cat "$E2E_DIR/$name.out")"
    ERR="$(cat "$E2E_DIR/$name.stderr")"
}

# Runs a script as run_script does and checks its status, its standard
# output and its standard error (each whole).
expect_script() {
    local name="$1" status="$2" out="$3" err="$4"
    shift 4
    run_script "$name" "$@"
    [ "$STATUS" -eq "$status" ] || e2e_fail "$name: status $STATUS, not $status; it said: $ERR"
    [ "$OUT" = "$out" ] || e2e_fail "$name: printed '$OUT', not '$out'"
    [ "$ERR" = "$err" ] || e2e_fail "$name: told '$ERR', not '$err'"
    echo "$name: ok"
}

# --- The failure line. Columns: the script's name, its status, what it
# prints, its FAIL line; stubs, powers given up; its lines (after the
# first, which sources common.bash).
# shellcheck disable=SC2016 # the line as written
cleanup_rm="$(grep -n '^    rm -rf "\$E2E_DIR"$' "$LIB" | cut -d: -f1)"
[[ "$cleanup_rm" =~ ^[0-9]+$ ]] || e2e_fail "e2e_cleanup has no one rm of its folder: $cleanup_rm"
expect_script in_function 1 "" "FAIL: status 1 at in_function.sh line 4 (in look): false" "" "" \
    'look() {' \
    '    true' \
    '    false' \
    '    echo "after the failure"' \
    '}' \
    'look'
expect_script in_pipeline 1 "" "FAIL: status 1 at in_pipeline.sh line 3: false | true" "" "" \
    'true | true' \
    'false | true' \
    'echo "after the failure"'
# bash gives a continued command at its last line.
# shellcheck disable=SC1003 # the script's lines end in a "\"
expect_script continued 1 "" "FAIL: status 1 at continued.sh line 2: false --flag" "" "" \
    'false \' \
    '    --flag' \
    'echo "after the failure"'
# shellcheck disable=SC1003 # the script's lines end in a "\"
expect_script continued_in_function 1 "" "FAIL: status 1 at continued_in_function.sh line 4 (in look): false a b" \
    "" "" \
    'look() {' \
    '    # a comment ends at its line break, whatever it ends in \' \
    '    false \' \
    '        a \' \
    '        b' \
    '    echo "after the failure"' \
    '}' \
    'look'
# shellcheck disable=SC2016 # the FAIL line quotes the line as written
expect_script in_exit_trap 1 "body: ok" \
    "FAIL: status 1 at common.bash line $cleanup_rm (in e2e_cleanup): rm -rf \"\$E2E_DIR\"" "$STUBS/rm" "" \
    'e2e_make_game' \
    'echo "body: ok"'

# --- The ways to make a folder unwritable, tried on a folder of the
# script's own; the script prints the way and the launcher's command, and
# what the folder holds in the end.
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIPPED: the ways to make a folder unwritable are tried as root, who can give up the power each needs" >&2
    exit 77
fi
# shellcheck disable=SC2016 # the script's own lines
WAY_SCRIPT=(
    'e2e_make_game'
    'dir="$E2E_DIR/folder"'
    'mkdir "$dir"'
    'e2e_unwritable_folder "$dir"'
    'echo "$E2E_UNWRITABLE_WAY${E2E_LAUNCHER[0]:+ ${E2E_LAUNCHER[*]:0:2}}"'
    'launch() { ${E2E_LAUNCHER[@]+"${E2E_LAUNCHER[@]}"} "$@"; }'
    'store() { launch sh -c '"'"'printf x >"$1/file.tmp~" && mv -f "$1/file.tmp~" "$1/file"'"'"' store "$dir"; }'
    '! store 2>/dev/null || e2e_fail "a file was stored"'
    '! launch mkdir "$dir/Profiles" 2>/dev/null || e2e_fail "a folder was made"'
    'e2e_writable_again'
    'store'
    'launch mkdir "$dir/Profiles"'
    'ls -A "$dir" | tr "\n" " "'
)
expect_script way_chattr 0 "chattr
Profiles file " "" "" "" "${WAY_SCRIPT[@]}"
expect_script way_chmod 0 "chmod
Profiles file " "" "" -linux_immutable,-dac_override,-dac_read_search "${WAY_SCRIPT[@]}"
expect_script way_mount 0 "mount unshare -m
Profiles file " "" "" -linux_immutable "${WAY_SCRIPT[@]}"
expect_script way_user_mount 0 "mount unshare -rm
Profiles file " "" "" -linux_immutable,-sys_admin "${WAY_SCRIPT[@]}"
expect_script no_way 77 "" "SKIPPED: no way to make a folder unwritable here: chattr +i is refused; file modes \
do not stop this user; unshare -m cannot mount the folder read-only; unshare -rm cannot mount the folder read-only." \
    "$STUBS/unshare" -linux_immutable,-sys_admin "${WAY_SCRIPT[@]}"
# shellcheck disable=SC2016 # the script's own lines
expect_script probe_renames 0 "made
refused
stored
made " "" "" "" \
    'e2e_make_game' \
    'dir="$E2E_DIR/folder"' \
    'mkdir "$dir"' \
    'chattr +a "$dir"' \
    'printf x >"$dir/made" && echo made' \
    'e2e_refuses_files "$dir/probe" && echo refused' \
    'chattr -a "$dir"' \
    '! e2e_refuses_files "$dir/probe" && echo stored' \
    'ls -A "$dir" | tr "\n" " "'
echo "common.bash: ok"
