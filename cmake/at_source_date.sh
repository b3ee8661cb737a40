#!/bin/sh
# A link launcher (the target property CXX_LINKER_LAUNCHER): runs the link
# command that follows with SOURCE_DATE_EPOCH set to the time in FILE, which
# the linker then writes into the PE header, in place of the time of the
# link:  at_source_date.sh FILE COMMAND [ARGS...]
file=$1
shift
SOURCE_DATE_EPOCH=$(cat "$file") || exit 1
export SOURCE_DATE_EPOCH
exec "$@"
