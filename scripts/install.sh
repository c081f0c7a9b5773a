#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine; safe to run again.
set -euo pipefail

# Native (x86_64) and i386 packages; an i386 entry is only the :i386 half of a -dev package.
native_packages=(
  build-essential cmake ninja-build pkg-config ccache
  gcc-multilib g++-multilib
  qemu-user
  googletest libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  file binutils
  faketime libfaketime
  zlib1g-dev
  libxml2-dev libxml2-utils
  libcjson-dev
  libssl-dev libmbedtls-dev openssl
  libcurl4-openssl-dev
  python3 curl
  tinyproxy
  socat
  python3-websockets node-ws
  python3-zeep
  librabbitmq-dev rabbitmq-server amqp-tools
  libftdi-dev libusb-dev
  unixodbc-dev libsqliteodbc
  libncurses-dev tmux
  python3-pyftpdlib vsftpd openssh-server openssh-client
  rsync zsync genisoimage xorriso wget nginx-light
  qrencode zbar-tools poppler-utils ghostscript libhpdf-dev
)
i386_packages=(
  libc6-dev:i386
  libfaketime:i386
  zlib1g-dev:i386
  libxml2-dev:i386
  libcjson-dev:i386
  libssl-dev:i386 libmbedtls-dev:i386
  libcurl4-openssl-dev:i386
  unixodbc-dev:i386 libsqliteodbc:i386
  libncurses-dev:i386
  librabbitmq-dev:i386
  # libftdi-dev and libusb-dev cannot be installed for both architectures at once: the i386 build takes the
  # native header and links the runtime libraries by file name.
  libftdi1:i386 libusb-0.1-4:i386
  libhpdf-dev:i386
)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

missing=()
for p in "${native_packages[@]}" "${i386_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
  missing+=("${i386_packages[@]}")
fi
[ ${#missing[@]} -eq 0 ] && exit 0

# Daemons that tests run (tinyproxy, the AMQP broker, sshd, vsftpd, nginx) are installed without starting their services:
# every test program starts its own copy on a free loopback port. An existing policy-rc.d is left alone.
policy=/usr/sbin/policy-rc.d
own_policy=0
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | "${sudo_cmd[@]}" tee "$policy" >/dev/null
  "${sudo_cmd[@]}" chmod 755 "$policy"
  own_policy=1
fi
remove_policy() { [ "$own_policy" -eq 0 ] || "${sudo_cmd[@]}" rm -f "$policy"; }
trap remove_policy EXIT

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
