#!/usr/bin/env bash
# Makes cp1252.txt, the published mapping of Windows-1252 (the ANSI code
# page of the engine's wide texts) to Unicode, as an independent reference
# for the engine's own conversion: each byte converted alone by the C
# library's iconv (glibc's CP1252 module), which follows the Unicode
# Consortium's table (MAPPINGS/VENDORS/MICSFT/WINDOWS/CP1252.TXT), in that
# table's layout. Bytes that iconv refuses are the table's undefined ones.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

{
    echo "# Windows-1252 to Unicode, made by make-cp1252.sh from the iconv of $(getconf GNU_LIBC_VERSION)."
    echo "# Column 1: the byte; column 2: its UTF-16 unit, or #UNDEFINED."
    for byte in $(seq 0 255); do
        hex="$(printf '%02X' "$byte")"
        if unit="$(printf "\\x$hex" | iconv -f CP1252 -t UTF-16BE 2>/dev/null | od -An -tx1 | tr -d ' \n')" \
            && [ -n "$unit" ]; then
            printf '0x%s\t0x%s\n' "$hex" "${unit^^}"
        else
            printf '0x%s\t\t#UNDEFINED\n' "$hex"
        fi
    done
} >cp1252.txt
