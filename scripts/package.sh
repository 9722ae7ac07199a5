#!/usr/bin/env bash
# Builds the Debian package build-package/orvane_<version>_<arch>.deb and checks it:
# lintian without errors, desktop-file-validate and appstreamcli validate clean.
#
# The package is made by debhelper from debian/ rather than by CPack: dh applies Debian's
# rules itself (hardening build flags, stripped binaries with a separate debug package,
# compressed manual pages and changelog, copyright in place, file modes, md5sums,
# dependencies from the binaries' libraries through dpkg-shlibdeps), which is what lintian
# checks; CPack would need each of those rebuilt by hand. The build runs in a copy of the
# source tree under build-package/, apart from the developer's build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

scripts/setup.sh package

version=$(sed -n 's/^project(Orvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
packaged=$(dpkg-parsechangelog -S Version)
if [ "$version" != "$packaged" ]; then
  echo "package.sh: the project is at $version but debian/changelog at $packaged; add a" \
       "changelog entry for $version" >&2
  exit 1
fi
arch=$(dpkg --print-architecture)
out=$repo/build-package
src=$out/orvane-$version
deb=$out/orvane_${version}_${arch}.deb

echo "Copying the source tree to $src"
rm -rf "$src" && mkdir -p "$src"
git ls-files -z --cached --others --exclude-standard |
  tar --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -xf - -C "$src"

echo "Building the package (log: $out/build.log)"
export CCACHE_DIR=${CCACHE_DIR:-$(ccache -k cache_dir 2>/dev/null || echo "$HOME/.cache/ccache")}
export CCACHE_BASEDIR=$src CCACHE_NOHASHDIR=true
if ! (cd "$src" && DEB_BUILD_OPTIONS="parallel=${JOBS:-$(nproc)} nocheck" \
        dpkg-buildpackage -b -us -uc) >"$out/build.log" 2>&1; then
  tail -n 40 "$out/build.log"
  echo "package.sh: the package build failed" >&2
  exit 1
fi
[ -f "$deb" ] || { echo "package.sh: no $deb" >&2; exit 1; }

status=0
echo "--- lintian"
lintian --fail-on error "$deb" || status=1

echo "--- desktop-file-validate, appstreamcli validate"
files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
dpkg-deb -x "$deb" "$files"
for desktop in "$files"/usr/share/applications/*.desktop; do
  desktop-file-validate "$desktop" || status=1
done
for metainfo in "$files"/usr/share/metainfo/*.xml; do
  appstreamcli validate --no-net "$metainfo" || status=1
done

echo "--- the package"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
if [ "$status" -ne 0 ]; then
  echo "package.sh: $deb was built but did not pass its checks" >&2
  exit 1
fi
echo "Built and checked: $deb"
