#!/usr/bin/env bash
# Checks the Debian packages that `cmake --workflow --preset package` wrote: their names and
# contents, lintian's verdict (no error), and that they work once unpacked into a scratch root:
# each program runs from there, and a C program builds against the unpacked library with
# pkg-config and runs.
# Usage: check_debian_packages.sh PACKAGE_DIR WORK_DIR CC VERSION
set -euo pipefail
packages=$1 work=$2 cc=$3 version=$4
here=$(cd "$(dirname "$0")" && pwd)
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

declare -A deb
for name in zorvi libzorvi0 libzorvi-dev; do
  deb[$name]=$packages/${name}_${version}-1_${arch}.deb
  [ -f "${deb[$name]}" ] || { echo "missing ${deb[$name]}" >&2; exit 1; }
done

# Each package holds what its role says, in Debian's paths, and nothing of the others'.
expect_files() {
  local name=$1
  shift
  local listing
  listing=$(dpkg-deb -c "${deb[$name]}" | awk '{print $6}' | sed 's|^\./|/|')
  for path in "$@"; do
    grep -qx -- "$path" <<<"$listing" || fail "$name lacks $path"
  done
  if grep -E '\.(1|3|5|7)$' <<<"$listing"; then fail "$name has uncompressed manual pages"; fi
}
expect_files zorvi /usr/bin/zorvi /usr/bin/zorvi-check /usr/bin/zorvi-language-server \
  /usr/share/man/man1/zorvi.1.gz /usr/share/man/man1/zorvi-check.1.gz \
  /usr/share/man/man1/zorvi-language-server.1.gz /usr/share/man/man5/zorvi.5.gz \
  /usr/share/doc/zorvi/copyright /usr/share/doc/zorvi/changelog.Debian.gz
expect_files libzorvi0 "/usr/lib/$multiarch/libzorvi.so.0" "/usr/lib/$multiarch/libzorvi.so.$version" \
  /usr/share/doc/libzorvi0/copyright /usr/share/doc/libzorvi0/changelog.Debian.gz
expect_files libzorvi-dev /usr/include/zorvi/zorvi.h /usr/include/zorvi/zorvi.hpp \
  /usr/include/zorvi/version.h "/usr/lib/$multiarch/libzorvi.so" "/usr/lib/$multiarch/libzorvi.a" \
  "/usr/lib/$multiarch/pkgconfig/zorvi.pc" "/usr/lib/$multiarch/cmake/zorvi/zorviConfig.cmake" \
  /usr/share/man/man3/zorvi.3.gz /usr/share/doc/libzorvi-dev/copyright
if dpkg-deb -c "${deb[libzorvi0]}" | grep -q 'libzorvi\.so$'; then
  fail "libzorvi0 holds the development symlink libzorvi.so"
fi

# The shared library's dependencies come from dpkg-shlibdeps; the development package pins it.
dpkg-deb -f "${deb[libzorvi0]}" Depends | grep -q 'libc6' || fail "libzorvi0 does not depend on libc6"
[ "$(dpkg-deb -f "${deb[libzorvi-dev]}" Depends)" = "libzorvi0 (= ${version}-1)" ] ||
  fail "libzorvi-dev does not depend on exactly libzorvi0 (= ${version}-1)"

# lintian: warnings are reported, errors fail.
lintian_output=$(lintian --tag-display-limit 0 "${deb[@]}" 2>&1 | grep -v 'running with root privileges' || true)
[ -z "$lintian_output" ] || printf 'lintian:\n%s\n' "$lintian_output"
if grep -q '^E:' <<<"$lintian_output"; then fail "lintian reports errors"; fi

# Unpacked into a scratch root, the programs run and the library links.
root=$work/root
rm -rf "$work" && mkdir -p "$root"
for name in "${!deb[@]}"; do dpkg-deb -x "${deb[$name]}" "$root"; done
[ "$("$root/usr/bin/zorvi" --version)" = "Zorvi Compiler v.$version" ] || fail "zorvi --version"
[ "$("$root/usr/bin/zorvi-check" --version)" = "zorvi-check $version" ] || fail "zorvi-check --version"
[ "$("$root/usr/bin/zorvi-language-server" --version)" = "zorvi-language-server $version" ] ||
  fail "zorvi-language-server --version"
printf '<3 Hi\n_a_\n' >"$work/doc.zv"
[ "$("$root/usr/bin/zorvi" --lint "$work/doc.zv")" = "The file \"$work/doc.zv\" passed all checks." ] ||
  fail "zorvi --lint from the unpacked package"
"$root/usr/bin/zorvi-check" "$work/doc.zv" || fail "zorvi-check from the unpacked package"
for page in "$root"/usr/share/man/man*/*.gz; do gzip -t "$page" || fail "$page is not gzip"; done
"$here/../consumers/pkg_config_c.sh" "$cc" "$root" "$work/pkg_config_consumer" positions ||
  fail "the pkg-config consumer against the unpacked packages"

# The same workflow writes the VS Code extension and the npm package beside the Debian packages.
[ -f "$packages/zorvi-$version.vsix" ] || fail "no zorvi-$version.vsix in $packages"
[ -f "$packages/zorvi-$version.tgz" ] || fail "no zorvi-$version.tgz in $packages"
tar -tzf "$packages/zorvi-$version.tgz" | grep -qx 'package/zorvi.wasm' || fail "the npm tarball has no zorvi.wasm"

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "the Debian packages hold, lint and work unpacked"
