# Sourced by the shell checks of scripted runs (tests/*/run_*_script.sh).
# in_order LOG EXPECTED: each pattern of the file EXPECTED (one a line, grep syntax) must match a
# line of LOG after the line the previous pattern matched. The first one missing is printed and
# `fail` is set to 1.
in_order() {
  line=0
  while IFS= read -r pattern; do
    found=$(tail -n +"$((line + 1))" "$1" | grep -n -m1 -- "$pattern" | cut -d: -f1 || true)
    if [ -z "$found" ]; then
      echo "missing from $1 (in this order): $pattern"
      fail=1
      return
    fi
    line=$((line + found))
  done < "$2"
}
