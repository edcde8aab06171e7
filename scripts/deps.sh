#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tessarium
# need.  Does nothing when they are all present.  Needs root (or sudo) only
# when something is missing.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev qt6-base-dev-tools libgl-dev
    unixodbc unixodbc-dev odbc-postgresql
    postgresql postgresql-contrib postgresql-15-pgtap libtap-parser-sourcehandler-pgtap-perl
    libgtest-dev googletest
    fonts-noto-cjk xvfb xauth poppler-utils
    libxlsxwriter-dev python3-openpyxl
    openssl
    qt6-translations-l10n locales
)
# The web service (cpp-httplib), its browser and calendar tests and its
# load test.
PACKAGES+=(libcpp-httplib-dev chromium python3-icalendar wrk)
# Node for the browser test's driver, unless one is installed already
# (npm comes with it from other sources).
command -v node >/dev/null || PACKAGES+=(nodejs)
command -v npm >/dev/null || PACKAGES+=(npm)

# The Chinese locale: the server's messages and those of pg_dump and
# pg_restore come from their Chinese catalogues in it.
zh_locale() {
    locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8' && return 0
    local sudo=
    [ "$(id -u)" = 0 ] || sudo=sudo
    $sudo sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
}

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    zh_locale
    exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=
[ "$(id -u)" = 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
# Debian starts a cluster of its own when it installs the server; Tessarium
# runs its own clusters and leaves that one alone.
zh_locale
