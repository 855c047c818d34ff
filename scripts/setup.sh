# Sourced by the demo and test commands: installs what a fresh Debian 12 machine lacks.
# As root it runs apt-get; otherwise it prints the apt-get line to run and stops.
quorvane_need_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "quorvane: installing ${missing[*]}"
        local start=$SECONDS
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
        echo "quorvane: packages installed in $((SECONDS - start)) s"
    else
        echo "quorvane: missing packages; run as root:"
        echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
        exit 1
    fi
}

# What scripts/demo builds; the test command builds exactly this first and runs every demo
# and Scilab test on it.
quorvane_demo_target=quorvane_toolbox

quorvane_jobs() {
    nproc 2>/dev/null || echo 2
}

# Scilab segfaults at start-up without HOME.
export HOME="${HOME:-/tmp}"
