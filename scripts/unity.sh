# Sourced by the scripts that configure or use a build, with root set. Builds are batched (CMake's
# unity build, see docs/developers.md, "The batched build") unless VELBOR_UNITY=OFF, which compiles
# one file per object, for a developer's incremental rebuilds, in folders of their own ("-single"
# appended: build-single/, build-run-single/, build-sanitize-gcc-single/, build-fuzz-single/), so
# that going from one way to the other never recompiles a folder whole.
unity=${VELBOR_UNITY:-ON}
case "$unity" in
  ON) unity_suffix= ;;
  OFF) unity_suffix=-single ;;
  *)
    echo "VELBOR_UNITY is ON (batched, the default) or OFF (one file per object), not \"$unity\"" >&2
    exit 2
    ;;
esac
