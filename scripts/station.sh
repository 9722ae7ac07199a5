#!/usr/bin/env bash
# orvane-station: one batch of a test station — one unit per fixture, all at once, then one
# table of this batch and its count.
set -uo pipefail

version="@PROJECT_VERSION@"

usage() {
  cat <<'TEXT'
Usage: orvane-station [OPTIONS] PLAN.json UNIT...

Tests one batch on a station: one unit per fixture, every fixture at once, each with
orvane-cli test. Then prints this batch only, as a table (fixture, unit, outcome, the failed
measurement with its value and limits, the record), and the count ("3/4 pass").

Give exactly one unit id per fixture, in the order of the fixtures file; a batch with more or
fewer units than fixtures is refused before anything is tested.

Options:
  --fixtures FILE   the station's fixtures (default: ~/.config/orvane/station.conf):
                    one fixture a line, its name then its port, best its adapter's stable
                    name (ls /dev/serial/by-id/); # begins a comment
  --records DIR     the records folder (default: records): DIR/<unit>/attempt-N.json
  --db-config FILE  store each run in the line's database (as orvane-cli test --db-config)
  -h, --help        this help
  --version         the version

Example station.conf:
  # fixture  port
  1  /dev/serial/by-id/usb-fixture1-if00-port0
  2  /dev/serial/by-id/usb-fixture2-if00-port0

Exit status: 0 every unit passed; 2 nothing tested (a bad plan, a bad fixtures file, units
not matching the fixtures); 130 interrupted (each run recorded as aborted); 1 otherwise.
TEXT
}

die() {
  printf 'orvane-station: %s\n' "$1" >&2
  exit 2
}

fixtures_file=${XDG_CONFIG_HOME:-$HOME/.config}/orvane/station.conf
records=records
cli_options=()
while (($#)); do
  case $1 in
    -h | --help) usage; exit 0 ;;
    --version) printf 'orvane-station %s\n' "$version"; exit 0 ;;
    --fixtures) (($# >= 2)) || die "--fixtures needs a file"; fixtures_file=$2; shift 2 ;;
    --records) (($# >= 2)) || die "--records needs a folder"; records=$2; shift 2 ;;
    --db-config) (($# >= 2)) || die "--db-config needs a file"; cli_options+=(--db-config "$2"); shift 2 ;;
    --) shift; break ;;
    -*) die "unknown option $1 (see --help)" ;;
    *) break ;;
  esac
done
(($# >= 1)) || die "no plan given (see --help)"
plan=$1
shift
units=("$@")

# The orvane-cli installed (or built) beside this script, else the one on the PATH.
cli=$(dirname "$(readlink -f "$0")")/orvane-cli
[ -x "$cli" ] || cli=$(command -v orvane-cli) || die "orvane-cli is not installed"
command -v jq >/dev/null || die "jq is not installed (apt install jq)"

# The fixtures: a name and a port a line.
names=() ports=()
[ -r "$fixtures_file" ] || die "cannot read the fixtures file $fixtures_file (see --help)"
line_number=0
while IFS= read -r line || [ -n "$line" ]; do
  line_number=$((line_number + 1))
  line=${line%%#*}
  read -r name port rest <<<"$line"
  [ -n "${name:-}" ] || continue
  if [ -z "${port:-}" ] || [ -n "${rest:-}" ]; then
    die "$fixtures_file:$line_number: a fixture's name and its port, nothing else"
  fi
  for known in "${names[@]}"; do [ "$known" != "$name" ] || die "$fixtures_file:$line_number: fixture $name twice"; done
  for known in "${ports[@]}"; do [ "$known" != "$port" ] || die "$fixtures_file:$line_number: port $port twice"; done
  names+=("$name")
  ports+=("$port")
done <"$fixtures_file"
((${#names[@]} > 0)) || die "$fixtures_file names no fixture"

if ((${#units[@]} != ${#names[@]})); then
  die "${#units[@]} units for ${#names[@]} fixtures: give one unit id per fixture, nothing tested"
fi
for ((i = 0; i < ${#units[@]}; i++)); do
  [ -n "${units[i]}" ] || die "the unit id for fixture ${names[i]} is empty, nothing tested"
  for ((j = 0; j < i; j++)); do
    [ "${units[i]}" != "${units[j]}" ] || die "unit ${units[i]} given twice, nothing tested"
  done
done

mkdir -p -- "$records" || die "cannot make the records folder $records"
batch=$(mktemp -d "${TMPDIR:-/tmp}/orvane-station-XXXXXX") || die "cannot make a temporary folder"
trap 'rm -rf "$batch"' EXIT

# Every fixture at once; each run's result (JSON) and errors kept apart, for this batch only.
pids=()
for ((i = 0; i < ${#names[@]}; i++)); do
  "$cli" --port="${ports[i]}" --json test "$plan" --unit-id "${units[i]}" --records "$records" \
    --no-prompt "${cli_options[@]}" >"$batch/$i.out" 2>"$batch/$i.err" </dev/null &
  pids+=($!)
done
# Stopped: each run is told to stop, records itself as aborted, and the table still shows it.
interrupted=false
# shellcheck disable=SC2317  # run by the trap
stop_runs() {
  interrupted=true
  kill -TERM "${pids[@]}" 2>/dev/null
}
trap stop_runs INT TERM HUP
statuses=()
for ((i = 0; i < ${#pids[@]}; i++)); do
  # A wait cut short by a trapped signal returns above 128 while the run still goes on.
  until wait "${pids[i]}"; status=$?; ((status <= 128)) || ! kill -0 "${pids[i]}" 2>/dev/null; do :; done
  statuses+=("$status")
done
trap - INT TERM HUP

# A measurement's limits as text: "-2..2", ">= 90", "<= 0.05".
limits_filter='
  def num: tostring;
  def limits:
    if . == null then ""
    elif has("reference") then "\(.reference - .tolerance | num)..\(.reference + .tolerance | num)"
    elif has("low") and has("high") then "\(.low | num)..\(.high | num)"
    elif has("low") then ">= \(.low | num)"
    elif has("high") then "<= \(.high | num)"
    else "" end;'

# One row a fixture: fixture, unit, outcome, what failed, record.
rows=() passed=0 refused=0
for ((i = 0; i < ${#names[@]}; i++)); do
  status=${statuses[i]}
  outcome="" detail="" record=""
  if [ -s "$batch/$i.out" ] && result=$(jq -c 'select(.outcome)' "$batch/$i.out" 2>/dev/null) && [ -n "$result" ]; then
    outcome=$(jq -r '.outcome' <<<"$result")
    record=$(jq -r '.record // ""' <<<"$result")
    first=$(jq -r '.failed[0] // ""' <<<"$result")
    more=$(jq -r '.failed | length' <<<"$result")
    if [ -n "$first" ] && [ -r "$record" ]; then
      # The first failure's value and limits from the record itself.
      detail=$(jq -r --arg step "${first%%/*}" --arg name "${first#*/}" "$limits_filter"'
        [.steps[] | select(.name == $step) | .measurements[] | select(.name == $name)][0] as $m
        | if $m == null then $step + "/" + $name
          else $step + "/" + $name + " " + ($m.value | tostring) + (if $m.unit then " " + $m.unit else "" end)
               + (($m.limits | limits) as $l | if $l == "" then "" else " (" + $l + ")" end) end' "$record")
    fi
    [ -n "$detail" ] || detail=$first
    ((more > 1)) && detail+=" and $((more - 1)) more"
  fi
  if [ -z "$outcome" ]; then
    # No run record: the run was refused or could not start; its error says why.
    message=$(jq -r 'select(.message) | .message' "$batch/$i.err" 2>/dev/null | head -n 1)
    [ -n "$message" ] || message=$(head -n 1 "$batch/$i.err")
    detail=$message
    if ((status == 2)); then outcome=refused; refused=$((refused + 1)); else outcome=error; fi
  elif [ "$outcome" != pass ] && ((status != 0)) && [ -z "$detail" ]; then
    detail=$(jq -r 'select(.message) | .message' "$batch/$i.err" 2>/dev/null | head -n 1)
  fi
  ((status == 0)) && [ "$outcome" = pass ] && passed=$((passed + 1))
  rows+=("${names[i]}" "${units[i]}" "$outcome" "$detail" "$record")
done

# The table, each column as wide as its widest entry.
headers=(Fixture Unit Outcome Failed Record)
widths=()
for ((c = 0; c < 5; c++)); do widths[c]=${#headers[c]}; done
for ((r = 0; r < ${#rows[@]}; r += 5)); do
  for ((c = 0; c < 5; c++)); do
    cell=${rows[r + c]}
    ((${#cell} > widths[c])) && widths[c]=${#cell}
  done
done
print_row() {
  local row
  printf -v row '%-*s  %-*s  %-*s  %-*s  %s' "${widths[0]}" "$1" "${widths[1]}" "$2" "${widths[2]}" "$3" \
    "${widths[3]}" "$4" "$5"
  printf '%s\n' "${row%"${row##*[! ]}"}"
}
print_row "${headers[@]}"
for ((r = 0; r < ${#rows[@]}; r += 5)); do print_row "${rows[@]:r:5}"; done
printf '%d/%d pass\n' "$passed" "${#names[@]}"

if $interrupted; then exit 130; fi
if ((refused == ${#names[@]})); then exit 2; fi
if ((passed == ${#names[@]})); then exit 0; fi
exit 1
