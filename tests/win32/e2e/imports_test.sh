#!/usr/bin/env bash
# VARDOSA.exe must start on a bare Windows: it may import only DLLs that every
# Windows has, never a DLL of the compiler's (libstdc++, libgcc, winpthread)
# that -static should have linked in.
#   imports_test.sh VARDOSA.exe OBJDUMP   (the cross build's objdump)
set -uo pipefail
exe=${1:?usage: $0 VARDOSA.exe OBJDUMP}
objdump=${2:?usage: $0 VARDOSA.exe OBJDUMP}

# The system DLLs, and the API sets of the Universal CRT that stand for them;
# no COM DLL, which would cost the start-up its loading for nothing.
allowed='^(kernel32|user32|gdi32|msvcrt|comctl32|comdlg32|advapi32|shell32|shlwapi|uxtheme|dwmapi|version|ntdll|imm32|ucrtbase|msimg32|shcore|api-ms-win-[a-z0-9-]+)\.dll$'

dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' | tr -d '\r')
failed=0
if [ -z "$dlls" ]; then
    echo "FAIL $exe imports no DLL at all: not a Windows executable, or objdump failed"
    exit 1
fi
while read -r dll; do
    lower=$(tr '[:upper:]' '[:lower:]' <<<"$dll")
    if [[ $lower =~ $allowed ]]; then
        echo "ok imports $dll, a Windows system DLL"
    else
        echo "FAIL imports $dll, which is not a plain Windows system DLL (or is COM's)"
        failed=$((failed + 1))
    fi
done <<<"$dlls"
# A plain check that the program is a GUI program, not a console one: it must
# not open a console window behind itself when started from Explorer.
subsystem=$("$objdump" -p "$exe" | sed -n 's/^Subsystem[[:space:]]*//p')
if [[ $subsystem == 00000002* ]]; then
    echo "ok the subsystem is Windows GUI"
else
    echo "FAIL the subsystem is $subsystem, not Windows GUI (00000002)"
    failed=$((failed + 1))
fi
echo "$failed failed"
[ "$failed" -eq 0 ]
