#!/usr/bin/env bash
# Holds the layers to their order, where the include roots of the build
# (ziz_layer in CMakeLists.txt) cannot: a file-relative or `..` include, a
# front end's header reached through the platform folder, a function declared
# by hand and called across the layers.
#
# Usage:
#   tools/check-layers.sh [includes [ROOT]]   every include of the layer folders
#                                            of the tree at ROOT (this one)
#   tools/check-layers.sh symbols BUILD_DIR   the layer libraries of BUILD_DIR:
#                                            none may need a symbol that only
#                                            a library it does not see defines
# Each fault is one line on standard output; the exit status is 1 when there
# is one, 2 on a wrong call.  Inline functions and templates are defined
# weakly in every library that uses them, so only the include scan sees them.
set -eu

# The layers, from the bottom: a folder (or one file with a row of its own,
# the process entry), the library it builds into, and the folders whose
# headers it may include.  platform/console.h stands apart from its folder:
# it is the front ends' header, which only the platform, the front ends and
# the process entry include.  The top folders of a library's row are its
# ziz_layer list in CMakeLists.txt (checked below).
layers=(
  'platform          ziz_platform  platform platform/console.h'
  'platform/terminal ziz_terminal  platform platform/console.h platform/terminal'
  'platform/virtual  ziz_virtual   platform platform/console.h platform/virtual'
  'console           ziz_console   platform console'
  'files             ziz_files     platform files'
  'panes             ziz_panes     platform console files panes'
  'commands          ziz_commands  platform console files panes commands'
  'shell             ziz_shell     platform console files panes commands shell'
  'shell/main.cpp    -             platform platform/console.h platform/terminal
                                   console files panes commands shell'
  'ziz-run           ziz_run_core  platform ziz-run'
)
# Headers the build writes for the platform (its CP932 tables), included by
# their bare names.
generated_headers=' cp932_table.inc cp932_codes.inc cp932_shared.inc '
# The platform's subsystems, a folder each: the video and keyboard BIOS, the
# DOS file services over host folders, the saves that change them, CP932
# text, and the two front ends.  Only its two boundaries stand in platform/
# itself: platform.h for the system, console.h for the front ends.
platform_folders=' bios dos saves text terminal virtual '
platform_boundaries=' platform.h console.h '
include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]*)[">]'
top_folders=(platform console files panes commands shell ziz-run)

declare -A row_library row_allowed units library_folder
for row in "${layers[@]}"; do
  read -r -a words <<<"${row//$'\n'/ }"
  row_library[${words[0]}]=${words[1]}
  row_allowed[${words[0]}]=" ${words[*]:2} "
  for unit in "${words[@]:2}"; do units[$unit]=1; done
  [ "${words[1]}" = - ] || library_folder[${words[1]}]=${words[0]}
done

# The row a source file belongs to, in $found: its own, else its folder's,
# walking up.  Fails when there is none.
row_of() {
  found=$1
  while [ -z "${row_library[$found]+set}" ]; do
    [ "$found" = "${found%/*}" ] && return 1
    found=${found%/*}
  done
}

# What a header belongs to among the names of the allowed lists, in $found.
unit_of() {
  found=$1
  while [ -z "${units[$found]+set}" ]; do
    [ "$found" = "${found%/*}" ] && return 1
    found=${found%/*}
  done
}

faults=0
fault() {
  printf '%s\n' "$*"
  faults=$((faults + 1))
}

check_includes() {
  local root=$1 file row dir line text kind name spelled header seen
  local edges=''
  # The build's include roots come from ziz_layer; they must give each
  # library the folders of its row.
  if [ -f "$root/CMakeLists.txt" ]; then
    local library expected listed
    for row in "${!row_library[@]}"; do
      library=${row_library[$row]}
      [ "$library" = - ] && continue
      expected=$(for unit in ${row_allowed[$row]}; do echo "${unit%%/*}"; done | sort -u | xargs)
      listed=$(sed -n "s/^[[:space:]]*ziz_layer(${library}[[:space:]]\\([^)]*\\)).*/\\1/p" \
        "$root/CMakeLists.txt" | tr ' ' '\n' | sed '/^$/d' | sort -u | xargs)
      [ "$listed" = "$expected" ] ||
        fault "CMakeLists.txt: ziz_layer($library ...) lists '$listed', the layers of" \
          "tools/check-layers.sh give '$expected'"
    done
  fi

  local folders=()
  for dir in "${top_folders[@]}"; do [ -d "$root/$dir" ] && folders+=("$dir"); done
  [ ${#folders[@]} -gt 0 ] || { echo "no layer folders under $root" >&2; exit 2; }
  local files=()
  mapfile -t files < <(cd "$root" && find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) |
    sort)
  local rest
  for file in "${files[@]}"; do
    row_of "$file" || fault "$file: in no layer of tools/check-layers.sh"
    [[ $file == platform/* ]] || continue
    rest=${file#platform/}
    if [[ $rest != */* ]]; then
      [[ $platform_boundaries == *" $rest "* ]] ||
        fault "$file: in no subsystem's folder of platform/ (${platform_folders# })"
    elif [[ $platform_folders != *" ${rest%%/*} "* ]]; then
      fault "$file: platform/${rest%%/*} is no subsystem of tools/check-layers.sh"
    fi
  done
  # The platform library is built from the folders of its subsystems.
  if [ -f "$root/CMakeLists.txt" ]; then
    local folder
    for folder in $platform_folders; do
      case $folder in terminal | virtual) continue ;; esac
      grep -q "platform/$folder/\*\.cpp" "$root/CMakeLists.txt" ||
        fault "CMakeLists.txt: platform/$folder/*.cpp is not built into ziz_platform"
    done
  fi
  # grep -H -n: "FILE:LINE:TEXT" for every include line of every file.
  while IFS= read -r line; do
    file=${line%%:*}
    line=${line#*:}
    text=${line#*:}
    line=${line%%:*}
    row_of "$file" || continue
    row=$found
    dir=${file%/*}
    [[ $text =~ $include_re ]] || continue
    kind=${BASH_REMATCH[1]}
    name=${BASH_REMATCH[2]}
    spelled="<$name>"
    [ "$kind" = '<' ] || spelled=\"$name\"
    if [[ /$name/ == */../* ]]; then
      fault "$file:$line: #include $spelled goes up with ..; name the header" \
        "from its layer's folder"
      continue
    fi
    if [ "$kind" = '"' ]; then
      # A quoted name is looked for beside the including file first.
      if [ -f "$root/$dir/$name" ]; then
        header=$dir/$name
      elif [[ $generated_headers == *" $name "* ]]; then
        header=platform/$name
      else
        header=$name
      fi
    else
      # An angled name reaches the layers only through their folders.
      [[ " ${top_folders[*]} " == *" ${name%%/*} "* ]] || continue
      header=$name
    fi
    [ -f "$root/$header" ] && [ "$header" != "$file" ] && edges+="$file $header"$'\n'
    if ! unit_of "$header"; then
      fault "$file:$line: #include $spelled names no header of the layers"
    elif [[ ${row_allowed[$row]} != *" $found "* ]]; then
      seen=${row_allowed[$row]# }
      fault "$file:$line: #include $spelled: $found is not for $row, which sees ${seen% }"
    fi
  done < <(cd "$root" && { grep -HnE '^[[:space:]]*#[[:space:]]*include' -- "${files[@]}" || true; })
  # No file includes another that includes it back, directly or through
  # others: tsort names the files of each loop it meets.
  local loop
  loop=$(tsort <<<"$edges" 2>&1 >/dev/null | sed -n 's/^tsort: \([^:]*\)$/\1/p' | xargs)
  [ -z "$loop" ] || fault "$loop: include each other in a loop; one of them must not"
}

check_symbols() {
  local build=$1 nm=${NM:-nm} library row unit allowed=''
  local listing=()
  for library in "${!library_folder[@]}"; do
    [ -f "$build/lib$library.a" ] || { echo "$build/lib$library.a is not built" >&2; exit 2; }
    listing+=("$library=$build/lib$library.a")
    row=${library_folder[$library]}
    for unit in ${row_allowed[$row]}; do
      row_of "$unit"
      allowed+=" $library:${row_library[$found]}"
    done
  done
  local library_folders=''
  for library in "${!library_folder[@]}"; do
    library_folders+=" $library:${library_folder[$library]}"
  done

  # nm -P: "ARCHIVE[MEMBER]: NAME TYPE ...".  Weak definitions (W, V, and
  # GNU's unique u) are the inline functions and templates.
  local symbols report entry listed
  command -v "$nm" >/dev/null || { echo "no $nm to list the libraries' symbols" >&2; exit 2; }
  symbols=$(mktemp)
  # shellcheck disable=SC2064 # the name is known now
  trap "rm -f '$symbols'" EXIT
  for entry in "${listing[@]}"; do
    # An object without symbols is said on standard error, and is no fault.
    listed=$("$nm" -A -P -g "${entry#*=}" 2> >(grep -v 'no symbols$' >&2 || true))
    awk -v library="${entry%%=*}" 'NF { print library, $0 }' <<<"$listed" >>"$symbols"
  done
  report=$(awk -v allowed="$allowed" -v folders="$library_folders" '
    BEGIN {
      n = split(allowed, pairs, " ")
      for (i = 1; i <= n; i++) may[pairs[i]] = 1
      n = split(folders, pairs, " ")
      for (i = 1; i <= n; i++) { split(pairs[i], p, ":"); folder[p[1]] = p[2] }
    }
    {
      library = $1
      member = $2
      sub(/^.*\[/, "", member)
      sub(/\]:$/, "", member)
      sub(/\.o$/, "", member)
      source = folder[library] "/" member
      if ($4 == "U") {
        wanted[++count] = library SUBSEP source SUBSEP $3
      } else if ($4 !~ /^[uVvWw]$/) {
        defined[$3] = defined[$3] " " library
        defined_in[$3, library] = source
      }
    }
    END {
      for (i = 1; i <= count; i++) {
        split(wanted[i], w, SUBSEP)
        if (!(w[3] in defined)) continue
        n = split(defined[w[3]], by, " ")
        seen = 0
        for (j = 1; j <= n; j++) if ((w[1] ":" by[j]) in may) seen = 1
        if (seen) continue
        printf "%s: %s -> defined in %s (%s)\n", w[2], w[3], by[1], defined_in[w[3], by[1]]
      }
    }' "$symbols" | sort -u)
  if [ -n "$report" ]; then
    if command -v c++filt >/dev/null; then report=$(c++filt <<<"$report"); fi
    printf '%s\n' "$report"
    faults=$(wc -l <<<"$report")
  fi
}

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
case ${1:-includes} in
  includes)
    [ $# -le 2 ] || { echo "usage: $0 [includes [ROOT]] | symbols BUILD_DIR" >&2; exit 2; }
    check_includes "${2:-$root}"
    what='fault(s) in the includes of the layers'
    ;;
  symbols)
    [ $# -eq 2 ] || { echo "usage: $0 [includes [ROOT]] | symbols BUILD_DIR" >&2; exit 2; }
    check_symbols "$2"
    what='symbol(s) a lower layer takes from one it does not see'
    ;;
  *)
    echo "usage: $0 [includes [ROOT]] | symbols BUILD_DIR" >&2
    exit 2
    ;;
esac
if [ "$faults" -gt 0 ]; then
  echo "$faults $what (the layers: tools/check-layers.sh)" >&2
  exit 1
fi
