#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the tools and `make run` need; with the
# argument "bench", also the libraries the benchmarks measure us against (`make bench` asks for
# them; the project itself never links them, so CI and `make test` do without).
# Quiet and quick when everything is already there.
set -euo pipefail
# A wait that is not a whole number of seconds would only show up once apt's lock is held, as a
# shell error every 5 seconds and a wait without end: refused here, before anything is done.
lock_wait=${DEPS_LOCK_WAIT:-600}
if ! [[ $lock_wait =~ ^[0-9]{1,9}$ ]]; then
  echo "deps: DEPS_LOCK_WAIT='$lock_wait' is not a whole number of seconds (0 to 999999999, such as 600)" >&2
  exit 2
fi
packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev lld python3
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libvorbisidec-dev libvorbis-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libx11-dev libxext-dev libasound2-dev
  libgtest-dev libgmock-dev libbenchmark-dev libfreetype-dev fonts-dejavu-core xvfb xauth
  help2man desktop-file-utils appstream
)
if [ "${1:-}" = "bench" ]; then
  packages+=(
    libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-gfx-dev libzip-dev libturbojpeg0-dev
    libstb-dev libphysfs-dev libminizip-dev
  )
fi
missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "deps: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# Another package manager may hold apt's locks for minutes (on a fresh machine, its automatic
# updates): an apt-get that finds a lock held (dpkg's, or the package lists' that `update`
# takes) is tried again every 5 seconds, up to DEPS_LOCK_WAIT seconds in all (600 by default),
# saying once that it waits. Its messages are shown once it has run.
start=$SECONDS
told=""
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
apt_get() {
  while :; do
    if $sudo env DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>"$errors"; then
      cat "$errors" >&2
      return 0
    fi
    if ! grep -q "Could not get lock" "$errors" || [ $((SECONDS - start)) -ge "$lock_wait" ]; then
      cat "$errors" >&2
      return 1
    fi
    if [ -z "$told" ]; then
      echo "deps: another package manager holds apt's lock; waiting for it (up to ${lock_wait} s)" >&2
      told=1
    fi
    sleep 5
  done
}
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
