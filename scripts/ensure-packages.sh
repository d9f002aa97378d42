#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are absent.
# apt-get update runs only when something must be installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev
  libsqlite3-dev libsodium-dev libexpat1-dev libicu-dev
  clang libclang-rt-14-dev
  qt6-base-dev qt6-svg-dev qt6-translations-l10n libxcb1-dev fonts-dejavu-core
  xvfb xdotool xclip x11-xserver-utils x11-utils imagemagick openbox trayer
  desktop-file-utils appstream dpkg-dev shared-mime-info
  # Real web servers and a proxy that the update tests start on 127.0.0.1.
  nginx lighttpd tinyproxy-bin python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg -s "$p" >/dev/null 2>&1; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing missing packages: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
