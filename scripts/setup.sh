# Sourced by ./play and ./check: makes sure the Debian packages the project needs are present.
# Installs what is missing (through sudo when not root); elsewhere it lists what is needed.

quillfen_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

quillfen_packages() {
    grep -v '^\s*\(#\|$\)' "$quillfen_root/scripts/debian-packages.txt"
}

quillfen_setup() {
    local wanted missing=()
    mapfile -t wanted < <(quillfen_packages)
    if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
        echo "This system has no apt. Quillfen needs these Debian packages (or their equivalents):" >&2
        printf '  %s\n' "${wanted[@]}" >&2
        return 0
    fi
    local installed
    # dpkg-query fails when any package is unknown to it, which is exactly the case being looked for.
    installed=$( (dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${wanted[@]}" 2>/dev/null || true) | awk '$2 ~ /^ii/ {print $1}')
    local p
    for p in "${wanted[@]}"; do
        grep -qx "$p" <<<"$installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    quillfen_install "${missing[@]}"
}

# Installs Debian packages through apt (and sudo when not root).
quillfen_install() {
    echo "Installing missing packages: $*"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq || return 1
    "${sudo[@]}" apt-get install -y -qq "$@" || return 1
}

# Configures a build folder once; later runs only build (the generator re-runs CMake when a list file changes).
quillfen_configure() {
    local preset=$1 dir=$2
    if [ ! -f "$quillfen_root/$dir/build.ninja" ]; then
        (cd "$quillfen_root" && cmake --preset "$preset") || return 1
    fi
}

# Checks every baked glTF model with the reference validator from the npm registry, kept at one
# version in the build folder.
quillfen_validate_gltf() {
    local dir=$1 version=2.0.0-dev.3.10
    if ! command -v npm >/dev/null 2>&1; then
        command -v apt-get >/dev/null 2>&1 || { echo "the glTF check needs Node.js and npm" >&2; return 1; }
        quillfen_install nodejs npm || return 1
    fi
    local tools="$quillfen_root/$dir/node-tools"
    local module="$tools/node_modules/gltf-validator"
    if ! grep -qs "\"version\": \"$version\"" "$module/package.json"; then
        mkdir -p "$tools"
        npm install --prefix "$tools" --no-audit --no-fund --silent "gltf-validator@$version" || return 1
    fi
    node "$quillfen_root/scripts/check-gltf.mjs" "$module" "$quillfen_root/$dir/assets"
}
