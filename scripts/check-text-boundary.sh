#!/usr/bin/env bash
# Fails when program code converts between std::string and Qt's strings anywhere but
# src/platform/qt/AnsiText.{h,cpp}. The program's std::strings are either Windows-1252 text or
# the system's bytes (paths, arguments); Qt's own conversions (toStdString is UTF-8,
# toLocal8Bit the locale's, toLatin1 is not Windows-1252) would mix them up, so every crossing
# goes through that file's pairs. Tests may use Qt's conversions: they check the program
# against expectations of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
pattern='\b(toStdString|fromStdString|toLocal8Bit|fromLocal8Bit|toLatin1|encodeName|decodeName)\b'
found=$(grep -rnE "$pattern" --include='*.h' --include='*.cpp' src app tools bench fuzz |
        grep -vE '^src/platform/qt/AnsiText\.(h|cpp):' || true)
if [ -n "$found" ]; then
    echo "text or paths cross into Qt outside src/platform/qt/AnsiText (use its pairs):"
    echo "$found"
    exit 1
fi
