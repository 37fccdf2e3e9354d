#!/usr/bin/env bash
# Builds every release artefact twice from the same commit and compares the two byte for byte:
#   reproducible_test.sh SOURCE_DIR [FREEGLUT_SOURCE_FOLDER]
# The artefacts and the commands that make them are in artefacts.txt beside this script. The two builds run in two
# clones at paths of different lengths, the second with its files dated years back, each artefact at a different
# time in each, and with no SOURCE_DATE_EPOCH from outside: the build must take it from the commit. The clones hold
# the commit with the working tree's tracked files on top. FREEGLUT_SOURCE_FOLDER, where a Windows build tree keeps
# freeglut's Debian source package, spares the clones fetching it again. On a difference the test names the first
# file that differs inside an archive (and inside an archive in it), or else the archive's own first difference.
set -uo pipefail
source=$1
freeglut_source=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/support/check.sh
. "$(dirname "$0")/../support/check.sh"

# The table: chains in their order, and each line's fields.
table=$(grep -v '^#' "$here/artefacts.txt" | awk -F ' [|] ?' 'NF >= 2 { print $1 "\t" $2 "\t" $3 }')
mapfile -t chains < <(cut -f1 <<<"$table" | awk '!seen[$0]++')

commit=$(git -C "$source" rev-parse HEAD) || { fail "$source is not a git clone"; exit 1; }
make_clone() {
    local dir=$1
    git clone -q --no-checkout "$source" "$dir" && git -C "$dir" checkout -q "$commit" || return 1
    (cd "$source" && git ls-files -z | tar --null --ignore-failed-read -T - -cf - 2>/dev/null) | tar -C "$dir" -xf -
    if [ -n "$freeglut_source" ]; then
        mkdir -p "$dir/build-windows/freeglut/source"
        cp "$freeglut_source"/freeglut_* "$dir/build-windows/freeglut/source/"
    fi
}
a=$work/a
b=$work/second-clone-at-a-longer-path
if ! make_clone "$a" || ! make_clone "$b"; then
    fail "cloning $source"
    exit 1
fi
find "$b" -path "$b/.git" -prune -o -exec touch -h -d '2001-02-03 04:05:06' {} +

# Runs one chain's commands in a clone, logged.
run_chain() {
    local dir=$1 chain=$2 commands
    commands=$(awk -F '\t' -v chain="$chain" '$1 == chain && $3 != "" { print $3 }' <<<"$table")
    (cd "$dir" && env -u SOURCE_DATE_EPOCH bash -euo pipefail -c "$commands") >"$work/$(basename "$dir")-$chain.log" 2>&1
}

# Chain i in the first clone beside chain i+1 in the second: no artefact is made at the same time in both.
started=$(date +%s)
for ((i = 0; i < ${#chains[@]}; i++)); do
    other=${chains[(i + 1) % ${#chains[@]}]}
    run_chain "$a" "${chains[i]}" &
    first=$!
    run_chain "$b" "$other" &
    second=$!
    wait "$first" || fail "building ${chains[i]} in the first clone: $(tail -n 20 "$work/a-${chains[i]}.log")"
    wait "$second" ||
        fail "building $other in the second clone: $(tail -n 20 "$work/$(basename "$b")-$other.log")"
done
[ "$failures" -eq 0 ] || exit 1
echo "built twice in $(($(date +%s) - started)) s"

# Unpacks an archive into a folder; fails for a file that is no archive this test knows.
unpack() {
    local file=$1 into=$2
    mkdir -p "$into"
    case $file in
    *.deb) (cd "$into" && ar x "$file") ;;
    *.zip) unzip -q -d "$into" "$file" ;;
    *.tar | *.tar.*) tar -C "$into" -xf "$file" ;;
    *) return 1 ;;
    esac
}

# The archive's own account of its entries: names, sizes, dates, owners and modes, in its order.
listing() {
    case $1 in
    *.deb) ar tv "$1" ;;
    *.zip) zipinfo -l -T "$1" | sed '1d' ;;
    *.tar | *.tar.*) tar -tvf "$1" --full-time ;;
    esac
}

# Says where two files first differ, a line for each, looking inside archives: the first files inside that differ
# (at most three), else the first difference in the entries' account, else the first differing byte.
where_they_differ() {
    local one=$1 two=$2 name=$3 inside=$work/unpacked/$RANDOM$RANDOM
    if unpack "$one" "$inside/1" 2>/dev/null && unpack "$two" "$inside/2" 2>/dev/null; then
        local names
        names=$(diff <(cd "$inside/1" && find . | LC_ALL=C sort) <(cd "$inside/2" && find . | LC_ALL=C sort))
        if [ -n "$names" ]; then
            echo "$name: the two hold different files: $(grep '^[<>]' <<<"$names" | head -n 3 | tr '\n' ' ')"
            return
        fi
        # The first three that differ, in the archive's order of names.
        local entry found=0
        while read -r entry; do
            if ! cmp -s "$inside/1/$entry" "$inside/2/$entry"; then
                where_they_differ "$inside/1/$entry" "$inside/2/$entry" "$name: ${entry#./}"
                found=$((found + 1))
                [ $found -lt 3 ] || break
            fi
        done < <(cd "$inside/1" && find . -type f | LC_ALL=C sort)
        [ $found -eq 0 ] || return
        local entries
        entries=$(diff <(listing "$one") <(listing "$two") >"$inside/listing.diff" ||
            { grep -m1 '^<' "$inside/listing.diff"; grep -m1 '^>' "$inside/listing.diff"; } | tr '\n' ' ')
        if [ -n "$entries" ]; then
            echo "$name: every file inside is equal, but not their entries: $entries"
            return
        fi
    fi
    echo "$name: $(cmp "$one" "$two" 2>&1 | sed 's|^.* differ: ||')"
}

while IFS=$'\t' read -r _ glob _; do
    # shellcheck disable=SC2086 # the glob is meant to expand
    one=$(cd "$a" && ls -d $glob 2>/dev/null)
    # shellcheck disable=SC2086
    two=$(cd "$b" && ls -d $glob 2>/dev/null)
    if [ "$(grep -c . <<<"$one")" -ne 1 ] || [ "$one" != "$two" ]; then
        fail "$glob: not one artefact of one name in both clones (first: ${one:-none}; second: ${two:-none})"
        continue
    fi
    if cmp -s "$a/$one" "$b/$two"; then
        printf '%-45s %9d bytes  sha256 %s  equal\n' "$one" "$(stat -c %s "$a/$one")" \
            "$(sha256sum "$a/$one" | cut -c1-64)"
    else
        fail "$one differs between the two builds:"$'\n'"$(where_they_differ "$a/$one" "$b/$two" "$one" | sed 's/^/    /')"
    fi
done <<<"$table"

if [ "$failures" -gt 0 ]; then
    echo "$failures failed" >&2
    exit 1
fi
echo "reproducible: passed"
