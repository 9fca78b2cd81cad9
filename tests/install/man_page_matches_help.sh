#!/usr/bin/env bash
# The manual page lists exactly the options of --help, each with the same value name, and renders
# without a warning from groff (as man and lintian render it).
#   man_page_matches_help.sh PROGRAM MANPAGE
set -euo pipefail
program=$1
page=$2

# "  --data-dir DIR         where ..." -> "--data-dir DIR"
help_options=$("$program" --help | sed -n -E 's/^  (--[a-z-]+)( [A-Z][^ ]*)?  .*/\1\2/p' | sort)
# ".BI \-\-data\-dir " DIR"" -> "--data-dir DIR": the line after each .TP in OPTIONS
page_options=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" | sed -n '/^\.TP/{n;p}' |
  sed -E 's/^\.BI? //; s/\\-/-/g; s/"//g; s/ +/ /g; s/ $//' | sort)

if [ -z "$help_options" ]; then
  echo "no options found in '$program --help'"
  exit 1
fi
if [ "$help_options" != "$page_options" ]; then
  echo "the manual page's options differ from --help (< --help, > $page):"
  diff <(echo "$help_options") <(echo "$page_options") || true
  exit 1
fi
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "groff warns about $page:"
  echo "$warnings"
  exit 1
fi
echo "$(echo "$help_options" | wc -l) options, in step"
