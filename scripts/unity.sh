# Sourced by the scripts that configure or use a build, with root set. VELBOR_UNITY=ON builds
# batched (CMake's unity build, see docs/developers.md, "The batched build"), in folders of their own
# ("-unity" appended: build-unity/, build-sanitize-gcc-unity/, build-fuzz-unity/), so that going
# from one way to the other never recompiles a folder whole.
unity=${VELBOR_UNITY:-OFF}
unity_suffix=
if [ "$unity" = ON ]; then unity_suffix=-unity; fi
