#!/usr/bin/env bash
# Installs the web tests' node modules (puppeteer-core, pngjs) into a folder of the build tree, exactly as the committed
# package-lock.json names them, and again only when it changes:
#   install_modules.sh SOURCE_DIR DIR
# No browser is downloaded: the tests drive the browsers Debian installs.
set -euo pipefail
source_dir=$1
dir=$2
mkdir -p "$dir"
if cmp -s "$source_dir/package-lock.json" "$dir/package-lock.json" && [ -d "$dir/node_modules/puppeteer-core" ]; then
    exit 0
fi
cp "$source_dir/package.json" "$source_dir/package-lock.json" "$dir/"
cd "$dir"
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
