# A crash of the real program: SIGSEGV, SIGFPE and SIGABRT (one run each)
# end it with that signal after the report: "Dump.txt" and "Dump.dmp" in the
# personal folder, the dump readable by tools' dumpreader, and the box's text
# on stderr. (On an X server of its own, so that no other test's window is
# taken for the program's.)
source "$(dirname "$0")/lib/common.bash" "$@"
e2e_own_display "$0" "$@"
e2e_make_game
e2e_config_without_logos
READER="$E2E_BUILD/dumpreader"
[ -x "$READER" ] || e2e_fail "missing $READER"
PERSONAL="$XDG_DATA_HOME/QuorvaneSample"

# signal, exit status, exception name, exception code
while read -r signal status name code; do
    [ "$name" = "-" ] && name=""
    name="${name//_/ }"
    rm -f "$PERSONAL/Dump.txt" "$PERSONAL/Dump.dmp"
    "$E2E_DIR/game/quorvane" 2>"$E2E_DIR/game.err" &
    E2E_PID=$!
    # The window comes after the crash handler and the store: from then on a
    # crash is reported.
    e2e_wait_window "Quorvane" 120 || e2e_fail "$signal: no window: $(cat "$E2E_DIR/game.err")"
    kill -"$signal" "$E2E_PID"
    e2e_wait_end 120
    code_now=$E2E_EXIT
    [ "$code_now" -eq "$status" ] || e2e_fail "$signal: exit status $code_now, not $status"

    [ -f "$PERSONAL/Dump.txt" ] || e2e_fail "$signal: no Dump.txt"
    line1="$(sed -n 1p "$PERSONAL/Dump.txt")"
    [ "$line1" = "Exception type: '$name' " ] || e2e_fail "$signal: first line is '$line1'"
    sed -n 2p "$PERSONAL/Dump.txt" | grep -Eqx "Address: '[0-9A-F]{8,16}'" \
        || e2e_fail "$signal: second line is '$(sed -n 2p "$PERSONAL/Dump.txt")'"
    grep -qF "Crash: Exception type: '$name' " "$E2E_DIR/game.err" \
        || e2e_fail "$signal: no box on stderr: $(cat "$E2E_DIR/game.err")"

    "$READER" "$PERSONAL/Dump.dmp" >"$E2E_DIR/dump.txt" || e2e_fail "$signal: dumpreader refused the dump"
    grep -q "^Exception $code " "$E2E_DIR/dump.txt" || e2e_fail "$signal: dump has no exception $code"
    address="$(sed -n "2s/Address: '\(.*\)'/\1/p" "$PERSONAL/Dump.txt")"
    grep -Eq "^Address 0*$address( |$)" "$E2E_DIR/dump.txt" || e2e_fail "$signal: dump address differs from the report"
    grep -Eq "^  RIP +0*$address$" "$E2E_DIR/dump.txt" || e2e_fail "$signal: RIP differs from the address"
    grep -q "^Stack ([1-9][0-9]* bytes" "$E2E_DIR/dump.txt" || e2e_fail "$signal: no stack in the dump"
    grep -q "game/quorvane$" "$E2E_DIR/dump.txt" || e2e_fail "$signal: the program is not among the modules"
done <<'CASES'
SEGV 139 Access_violation 0xC0000005
FPE 136 Float_invalid_operation 0xC0000090
ABRT 134 - 0xE06D7363
CASES
echo "crash report: ok"
