#!/usr/bin/env bash
# Installs what `make fuzz` needs beyond tools/setup.sh: clang and its
# fuzzer runtime (Debian packages), when missing.
set -euo pipefail

bash "$(dirname "$0")/setup.sh"
bash "$(dirname "$0")/setup.sh" clang-14 libclang-rt-14-dev
