#!/usr/bin/env bash
# Installs the Debian packages of Tools/debian-packages.txt that are missing.
# Does nothing (and needs no network) when everything is installed already.
set -euo pipefail

list="$(dirname "$0")/debian-packages.txt"
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
  echo "usage: Tools/install-packages.sh
Installs (through apt-get, as root or with sudo) the Debian packages listed in
Tools/debian-packages.txt that are not installed yet; make run, make test and
make build call it first. With everything installed it does nothing."
  exit 0
fi
if [ $# -gt 0 ]; then
  echo "Tools/install-packages.sh: unexpected argument $1 (--help says what it does)" >&2
  exit 2
fi
missing=()
while read -r package; do
  package="${package%%#*}"
  package="${package//[[:space:]]/}"
  [ -n "$package" ] || continue
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done < "$list"

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}" >&2
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
echo "Updating the package lists" >&2
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
# Without -qq: apt names what it installs and shows its progress.
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
