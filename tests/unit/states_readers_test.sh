#!/usr/bin/env bash
# Feeds the C++ tests' reader of the stored states and tolerance (orrery_print_states) and the web tests' reader
# (tests/web/states.mjs) the same files, and compares what they read with each other and with what is written here:
#   states_readers_test.sh PRINT_STATES NODE SOURCE_DIR
# The files: the awkward lines of tests/unit/states (comments anywhere, blank lines, tabs, every named key, counts,
# resizes), with a line of spaces and a tab, one ending in a carriage return and one with no line end added; the
# project's own pictures' folder; and a table of lines that break the rule, where both must stop at the same line
# with the same words.
set -uo pipefail
print_states=$1
node=$2
source=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/support/check.sh
. "$here/../support/check.sh"

# Both readers on the folder: what each printed, in $work/cpp.out and $work/js.out, and what each said on failing,
# with the folder left out, in $work/cpp.err and $work/js.err. The status is whether both read it.
read_both() {
    local dir=$1 status=0
    "$print_states" "$dir" >"$work/cpp.out" 2>"$work/cpp.err" || status=1
    "$node" "$source/tests/web/states.mjs" "$dir" >"$work/js.out" 2>"$work/js.err" || status=1
    sed -i "s|$dir/||g" "$work/cpp.err" "$work/js.err"
    return $status
}

# The awkward file, and what it holds, as written in tests/unit/states/expected.txt.
awkward=$work/awkward
mkdir -p "$awkward"
cp "$here/states/states.txt" "$here/states/tolerance.txt" "$awkward/"
printf '  \t \ncrlf-too w:5\r\nno-newline-at-the-end D:6' >>"$awkward/states.txt"
if read_both "$awkward"; then
    for reader in cpp js; do
        diff -u "$here/states/expected.txt" "$work/$reader.out" >"$work/$reader.diff" ||
            fail "the $reader reader read the awkward file otherwise than expected:
$(cat "$work/$reader.diff")"
    done
else
    fail "the awkward file was refused: C++: $(cat "$work/cpp.err"); JavaScript: $(cat "$work/js.err")"
fi

# The project's own pictures' folder: read alike, every state and the tolerance.
pictures=$source/tests/e2e/pictures
if read_both "$pictures"; then
    diff -u "$work/cpp.out" "$work/js.out" >"$work/pictures.diff" ||
        fail "the readers read $pictures otherwise: $(cat "$work/pictures.diff")"
    states=$(grep -c '^state ' "$work/cpp.out")
    names=$(grep -cE '^[a-z]' <(grep -v '^#' "$pictures/states.txt"))
    [ "$states" -eq "$names" ] || fail "the readers read $states states of the $names in $pictures/states.txt"
else
    fail "$pictures was refused: C++: $(cat "$work/cpp.err"); JavaScript: $(cat "$work/js.err")"
fi

# Lines that break the rule: FILE | the lines after a first comment line | what both must say (the first comment is
# line 1). A states case comes with a good tolerance file, a tolerance case with a good states file.
nbsp=$'\xc2\xa0'  # a no-break space, in UTF-8
step='not a key, a key:count or a resize:WIDTHxHEIGHT:'
tolerance='not per-channel 0-255 or pixels 0-9999999:'
cases=(
    "states | rest d:0 | states.txt:2: $step d:0"
    "states | rest d:10000 | states.txt:2: $step d:10000"
    "states | rest d:+5 | states.txt:2: $step d:+5"
    "states | rest d: | states.txt:2: $step d:"
    "states | rest d:1e1 | states.txt:2: $step d:1e1"
    "states | rest d:0x10 | states.txt:2: $step d:0x10"
    "states | rest comma | states.txt:2: $step comma"
    "states | rest Space | states.txt:2: $step Space"
    "states | rest ArrowLeft | states.txt:2: $step ArrowLeft"
    "states | rest F13 | states.txt:2: $step F13"
    "states | rest :3 | states.txt:2: $step :3"
    "states | rest resize:0x5 | states.txt:2: $step resize:0x5"
    "states | rest resize:500x | states.txt:2: $step resize:500x"
    "states | rest resize:500X500 | states.txt:2: $step resize:500X500"
    "states | rest resize | states.txt:2: $step resize"
    "states | re_st d | states.txt:2: not a state's name (letters, digits and hyphens): re_st"
    "states | rest${nbsp}d | states.txt:2: not a state's name (letters, digits and hyphens): rest${nbsp}d"
    "states | rest\nspin d\nrest y | states.txt:4: a second state named rest"
    "tolerance | per-channel 256\npixels 40 | tolerance.txt:2: $tolerance per-channel 256"
    "tolerance | per-channel 8 9\npixels 40 | tolerance.txt:2: $tolerance per-channel 8 9"
    "tolerance | levels 8\npixels 40 | tolerance.txt:2: $tolerance levels 8"
    "tolerance | per-channel 8\npixels -1 | tolerance.txt:3: $tolerance pixels -1"
    "tolerance | per-channel 8\npixels 40\nper-channel 9 | tolerance.txt:4: a second per-channel line"
    "tolerance | per-channel 8 | tolerance.txt: no pixels line"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r file lines said <<<"$entry"
    file=$(xargs <<<"$file")
    lines=${lines# }
    lines=${lines% }
    said=${said# }
    dir=$work/case
    rm -rf "$dir" && mkdir -p "$dir"
    cp "$here/states/states.txt" "$here/states/tolerance.txt" "$dir/"
    printf '# the case\n%b\n' "$lines" >"$dir/$file.txt"
    if read_both "$dir"; then
        fail "$file.txt with \"$lines\" was read"
        continue
    fi
    for reader in cpp js; do
        [ "$(cat "$work/$reader.err")" = "$said" ] ||
            fail "$file.txt with \"$lines\": the $reader reader said \"$(cat "$work/$reader.err")\", expected \"$said\""
        [ -s "$work/$reader.out" ] && fail "$file.txt with \"$lines\": the $reader reader printed what it read"
    done
done

[ "$failures" -eq 0 ] &&
    echo "the readers agree on the awkward file, the pictures' folder and ${#cases[@]} files that break the rule"
exit $((failures > 0))
