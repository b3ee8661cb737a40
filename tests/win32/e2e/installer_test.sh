#!/usr/bin/env bash
# The Windows packages of a build, used as a user would under Wine: the NSIS
# installer run silently, the installed program started and closed, its
# Start-menu shortcut and uninstall entry, the silent uninstaller leaving
# nothing behind; and the ZIP holding VARDOSA.exe alone.
#   installer_test.sh BUILD_DIR WINEPREFIX e2e_driver.exe CPACK VERSION
# The packages are made here with CPACK, in a temporary folder, from the
# build as it stands; VERSION is the project's as users read it ("1.00").
# Needs DISPLAY (the program shows its window).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
usage="usage: $0 BUILD_DIR WINEPREFIX e2e_driver.exe CPACK VERSION"
build=$(cd "${1:?$usage}" && pwd)
prefix=$(cd "${2:?$usage}" && pwd)
driver=${3:?$usage}
cpack=${4:?$usage}
project_version=${5:?$usage}
run="$here/../wine/run.sh"

failed=0
ok() { echo "ok $*"; }
fail() {
    echo "FAIL $*"
    failed=$((failed + 1))
}
finish() {
    echo "$failed failed"
    [ "$failed" -eq 0 ]
    exit
}
# Polls a condition for up to $1 seconds.
within() {
    local seconds=$1
    shift
    local end=$((SECONDS + seconds))
    until "$@"; do
        [ $SECONDS -ge $end ] && return 1
        sleep 0.2
    done
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# wine64 reg prints CRLF lines; the value is the last field of its line.
reg_value() { # key value
    "$run" "$prefix" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
        awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}
reg_key_absent() { ! "$run" "$prefix" reg query "$1" >/dev/null 2>&1; }

cpack_in() { # generator
    (cd "$work" && "$cpack" -G "$1" -B "$work/$1" --config "$build/CPackConfig.cmake") >"$work/cpack-$1.log" 2>&1
}

# The ZIP: VARDOSA.exe alone at the top, a Windows executable.
if cpack_in ZIP && zip=$(ls "$work"/ZIP/*.zip 2>/dev/null | head -1) && [ -n "$zip" ]; then
    ok "cpack -G ZIP makes $(basename "$zip")"
    members=$(cd "$work" && cmake -E tar tf "$zip" | tr -d '\r')
    if [ "$members" = VARDOSA.exe ]; then
        ok "the ZIP holds VARDOSA.exe alone"
    else
        fail "the ZIP holds: $(tr '\n' ' ' <<<"$members")"
    fi
    mkdir -p "$work/unzipped"
    (cd "$work/unzipped" && cmake -E tar xf "$zip")
    # One VARDOSA.exe, whose sha256 is that of the build's, the zip's and the
    # installed one alike: the packages carry it as it was linked.
    if cmp -s "$work/unzipped/VARDOSA.exe" "$build/ui/VARDOSA.exe"; then
        ok "the ZIP's VARDOSA.exe is the build's, byte for byte"
    else
        fail "the ZIP's VARDOSA.exe is not the build's ui/VARDOSA.exe"
    fi
else
    fail "cpack -G ZIP failed: $(tail -5 "$work/cpack-ZIP.log")"
fi

if cpack_in NSIS && installer=$(ls "$work"/NSIS/*.exe 2>/dev/null | head -1) && [ -n "$installer" ]; then
    ok "cpack -G NSIS makes $(basename "$installer")"
else
    fail "cpack -G NSIS failed: $(tail -5 "$work/cpack-NSIS.log")"
    finish
fi
# Debian's wine64 runs 64-bit programs only: a 32-bit installer stub would
# fail here with c0000135, and on Windows it would write the uninstall entry
# into the 32-bit registry view.
# The installer's own version record: what Explorer's Details show for it.
resources_test=$(dirname "$driver")/resources_test.exe
for field in "FileDescription=Installs VARDOSA" ProductName=VARDOSA \
             "FileVersion=$project_version" "ProductVersion=$project_version"; do
    if out=$("$run" "$prefix" "$resources_test" --field "$installer" "${field%%=*}" "${field#*=}" 2>&1); then
        ok "the installer's version record: $(grep '^ok' <<<"$out" | tr -d '\r' | cut -c4-)"
    else
        fail "the installer's version record: $(grep FAIL <<<"$out" | tr -d '\r')"
    fi
done
if file "$installer" | grep -q 'PE32+'; then
    ok "the installer is a 64-bit program"
else
    fail "the installer is not a 64-bit program: $(file -b "$installer")"
fi

drive_c=$prefix/drive_c
folder="$drive_c/Program Files/VARDOSA"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\VARDOSA'

# What an earlier run that failed halfway may have left.
if [ -e "$folder" ]; then
    echo "note: removing an earlier installation in the prefix"
    [ -f "$folder/Uninstall.exe" ] && "$run" "$prefix" "$folder/Uninstall.exe" /S >/dev/null 2>&1
    within 30 test ! -e "$folder/VARDOSA.exe"
    rm -rf "$folder"
fi

"$run" "$prefix" "$installer" /S
code=$?
[ $code -eq 0 ] && ok "the installer runs silently (/S) and exits with 0" ||
    fail "the installer exits with $code"

if [ -f "$folder/VARDOSA.exe" ]; then
    ok "VARDOSA.exe is installed under Program Files\\VARDOSA"
    if cmp -s "$folder/VARDOSA.exe" "$build/ui/VARDOSA.exe"; then
        ok "the installed VARDOSA.exe is the build's, byte for byte"
    else
        fail "the installed VARDOSA.exe is not the build's ui/VARDOSA.exe"
    fi
else
    # Nothing below could pass; a Wine that cannot run the installer at all
    # still exits with 0.
    fail "no VARDOSA.exe under Program Files\\VARDOSA; $(ls "$drive_c/Program Files" 2>&1 | tr '\n' ' ')"
    finish
fi

# The installed copy starts, shows its window and ends with 0 on WM_CLOSE.
if [ -f "$folder/VARDOSA.exe" ]; then
    if out=$("$run" "$prefix" "$driver" --smoke 'C:\Program Files\VARDOSA\VARDOSA.exe' 2>&1); then
        ok "the installed VARDOSA.exe starts, shows its window and exits with 0"
    else
        fail "the installed VARDOSA.exe: $(grep FAIL <<<"$out" | tr '\n' ' ')"
    fi
fi

# The Start-menu shortcut, for all users or (when not elevated) the user.
shortcut=$(find "$drive_c/ProgramData/Microsoft/Windows/Start Menu" "$drive_c/users" \
    -path '*Start Menu/Programs/VARDOSA/VARDOSA.lnk' 2>/dev/null | head -1)
if [ -n "$shortcut" ]; then
    ok "the Start menu has VARDOSA\\VARDOSA.lnk"
    # Both the ANSI and the UTF-16 strings of the link; read whole, since
    # grep -q stopping early would fail the pipe under pipefail.
    texts=$(strings -a "$shortcut"; strings -a -el "$shortcut")
    if grep -qi 'Program Files\\VARDOSA\\VARDOSA\.exe' <<<"$texts"; then
        ok "the shortcut points at the installed VARDOSA.exe"
    else
        fail "the shortcut does not name ...\\VARDOSA\\VARDOSA.exe"
    fi
else
    fail "no VARDOSA.lnk in a Start-menu folder VARDOSA"
fi

version=$(reg_value "$uninstall_key" DisplayVersion)
[ "$version" = "$project_version" ] && ok "the uninstall entry has DisplayVersion $version" ||
    fail "the uninstall entry's DisplayVersion is '$version'"
name=$(reg_value "$uninstall_key" DisplayName)
[[ $name == VARDOSA* ]] && ok "the uninstall entry is named $name" ||
    fail "the uninstall entry's DisplayName is '$name'"
uninstaller=$(reg_value "$uninstall_key" UninstallString)
if [[ ${uninstaller,,} == *'program files\vardosa\uninstall.exe'* ]]; then
    ok "the uninstall entry runs Program Files\\VARDOSA\\Uninstall.exe"
else
    fail "the uninstall entry's UninstallString is '$uninstaller'"
fi

# The uninstaller copies itself to a temporary folder, starts the copy and
# returns at once; the copy is what removes the files, so wait for them.
location=$(reg_value "$uninstall_key" InstallLocation)
if [[ ${location,,} == 'c:\program files\vardosa' ]]; then
    ok "the uninstall entry's InstallLocation is $location"
else
    fail "the uninstall entry's InstallLocation is '$location'"
fi
size=$(reg_value "$uninstall_key" EstimatedSize)
# REG_DWORD, in KB: at least the size of VARDOSA.exe
exe_kb=$(( $(stat -c %s "$folder/VARDOSA.exe") / 1024 ))
if [[ $size == 0x* ]] && [ $((size)) -ge "$exe_kb" ]; then
    ok "the uninstall entry's EstimatedSize is $((size)) KB"
else
    fail "the uninstall entry's EstimatedSize is '$size' (VARDOSA.exe alone is $exe_kb KB)"
fi
if reg_key_absent 'HKLM\Software\VARDOSA'; then
    fail "the installer wrote no HKLM\Software\VARDOSA (the test of its removal would mean nothing)"
fi

"$run" "$prefix" "$folder/Uninstall.exe" /S
code=$?
[ $code -eq 0 ] && ok "the uninstaller runs silently and exits with 0" || fail "the uninstaller exits with $code"
if within 60 test ! -e "$folder"; then
    ok "the installation folder is gone"
else
    fail "left behind: $(cd "$folder" && find . | tr '\n' ' ')"
fi
if [ -n "$shortcut" ] && within 10 test ! -e "$shortcut"; then
    ok "the shortcut is gone"
elif [ -n "$shortcut" ]; then
    fail "the shortcut is still there"
fi
if within 10 reg_key_absent "$uninstall_key"; then
    ok "the uninstall entry is gone"
else
    fail "the uninstall entry is still in the registry"
fi
if within 10 reg_key_absent 'HKLM\Software\VARDOSA'; then
    ok "HKLM\Software\VARDOSA is gone"
else
    fail "HKLM\Software\VARDOSA is still in the registry"
fi

finish
