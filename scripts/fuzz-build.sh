# Sourced by scripts/fuzz.sh and scripts/sanitize.sh, with root set: the native clang build with
# the sanitizers and the fuzzer's coverage in every library. fuzz.sh builds its fuzz targets there
# and sanitize.sh its tests with clang++, so that the native libraries are built with clang once.
. "$root/scripts/unity.sh"
fuzz_build=${VELBOR_FUZZ_DIR:-$root/build-fuzz$unity_suffix}
fuzz_options=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELBOR_FUZZ=ON -DVELBOR_UNITY="$unity")
