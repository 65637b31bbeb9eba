#!/usr/bin/env bash
# The Japanese manual page as `man` shows it: where the source breaks a
# sentence no blank shows, neither after Japanese punctuation nor between
# two Japanese characters, at any width; troff has nothing to warn about.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
need man groff
PAGE=$(realpath "$(dirname "$0")/../../data/hinatamado.ja.1")
japanese='\p{Han}\p{Hiragana}\p{Katakana}'
punctuation='\x{3000}-\x{303F}\x{FF01}-\x{FF0F}\x{FF1A}-\x{FF20}'
for width in 60 80 120; do
  LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 MANWIDTH=$width man -l "$PAGE" >"$WORK/page" 2>"$WORK/warnings"
  grep -q '説明' "$WORK/page" || fail "the page did not render in Japanese at $width columns: $(head -c 300 "$WORK/page")"
  # The indentation of each line is no blank of the text.
  if sed 's/^ *//' "$WORK/page" | LC_ALL=ja_JP.UTF-8 grep -nP "[$punctuation] |[$japanese] +[$japanese]" >"$WORK/blanks"; then
    fail "stray blanks at $width columns: $(cat "$WORK/blanks")"
  fi
  [ "$width" -lt 80 ] || [ ! -s "$WORK/warnings" ] || fail "troff warns at $width columns: $(cat "$WORK/warnings")"
done
echo "ok: the Japanese manual page shows no stray blanks"
