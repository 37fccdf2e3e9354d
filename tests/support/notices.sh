# shellcheck shell=bash
# Sourced by the tests of the release artefacts' notices. check_notices checks a notice file against the link map of
# what it speaks for, calling the caller's fail (which counts failures) for each fault, and returns 1 after any:
#   check_notices NOTICES LINK_MAP PARTS_TABLE LICENSE PROGRAM [INPUT ...]
# NOTICES is the file as shipped (CRLF); LINK_MAP is GNU ld's or wasm-ld's; PARTS_TABLE is the build's table of parts
# (part | pattern | version | notice); each INPUT names, as FILE(INPUT), something inside that went in by another
# way than the linker. The file must open with LICENSE, give each part of the table that has anything inside a
# notice (or, needing none, a line in its list of such parts), and name no part that has nothing inside; everything
# inside must belong to a part. It works in a folder of its own under the caller's $work.
# Some line of the file starts with the text.
starts_a_line() { awk -v text="$2" 'index($0, text) == 1 { found = 1 } END { exit !found }' "$1"; }

check_notices() {
    local notices=$1 map=$2 parts=$3 license=$4 program=$5
    shift 5
    # shellcheck disable=SC2154 # the caller counts the failures
    local before=$failures part pattern notice count line found unclaimed
    local work=$work/notices-check
    mkdir -p "$work"

    [ -f "$notices" ] || { fail "no notice file $notices"; return 1; }
    [ -f "$map" ] || { fail "no link map $map"; return 1; }
    ! grep -qv $'\r$' "$notices" || fail "$(basename "$notices") has lines without CRLF"
    tr -d '\r' <"$notices" >"$work/notices"

    # It opens with the project's own licence, word for word.
    diff "$license" <(sed -n '3,$p' "$work/notices" | head -n "$(wc -l <"$license")") >"$work/licence.diff" ||
        fail "$(basename "$notices") does not open with $(basename "$license"): $(cat "$work/licence.diff")"

    # What the map shows inside. wasm-ld's names each section piece's input in the column headed "In"; GNU ld's lists
    # the archive members it took, and a LOAD line for each object.
    if head -n 1 "$map" | grep -qE '^ +Addr +Off +Size +Out +In +Symbol$'; then
        awk 'NR == 1 { column = index($0, " In ") + 1; next }
             substr($0, column - 1, 2) ~ /^ [^ ]/ && index($0, ":(") {
                 name = substr($0, column); sub(/:\(.*/, "", name); print name
             }' "$map"
    else
        awk '/^Archive member included/ { a = 1; next }
             /^(Allocating common symbols|Discarded input sections)/ { a = 0 }
             a && /^[^ ].*\.a\(.*\)/ { sub(/\).*/, ")"); print }
             /^LOAD .*\.o$/ { print $2 }' "$map"
    fi >"$work/linked"
    [ -s "$work/linked" ] || fail "the link map names nothing inside $program"
    { cat "$work/linked"; printf '%s\n' "$@"; } | LC_ALL=C sort -u >"$work/inside"

    # The notices' headings: each line that a line of dashes of its own length underlines (a licence's text may have
    # lines of dashes of its own); and the list of parts needing none.
    awk 'prev != "" && /^-+$/ && length($0) == length(prev) { print prev } { prev = $0 }' "$work/notices" \
        >"$work/headings"
    grep '^- ' "$work/notices" >"$work/listed"

    # Each part of the table with anything inside must have its notice (or its line in the list); everything inside
    # must belong to a part.
    grep -v '^#' "$parts" | awk -F ' [|] ' 'NF == 4 { print $1 "\t" $2 "\t" $4 }' >"$work/parts"
    : >"$work/claimed"
    : >"$work/present"
    while IFS=$'\t' read -r part pattern notice; do
        grep -E -- "$pattern" "$work/inside" >>"$work/claimed" || continue
        printf '%s\n' "$part" >>"$work/present"
        count=$(grep -cE -- "$pattern" "$work/inside")
        if [[ $notice == none:* ]]; then
            starts_a_line "$work/listed" "- $part " || fail "the notices do not list $part ($count objects) as inside"
        else
            starts_a_line "$work/headings" "$part " ||
                fail "$part is inside $program ($count objects) but the notices have none for it"
        fi
    done <"$work/parts"
    unclaimed=$(LC_ALL=C comm -23 "$work/inside" <(LC_ALL=C sort -u "$work/claimed"))
    [ -z "$unclaimed" ] || fail "inside $program with no notice (no part of $(basename "$parts")): $unclaimed"

    # Each notice, and each part listed as needing none, names a part that is inside.
    while read -r line; do
        found=no
        while read -r part; do [[ $line == "$part "* || $line == "- $part "* ]] && found=yes; done <"$work/present"
        [ $found = yes ] || fail "the notices name something no longer inside $program: $line"
    done < <(cat "$work/headings" "$work/listed")

    [ "$failures" -eq "$before" ]
}
