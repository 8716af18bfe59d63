#!/usr/bin/env bash
# Makes sure the spooler runs and offers the PDF printer the printing tests print to: starts cupsd
# when it is not running (an already running one serves) and adds the printer "PDF" once.
set -euo pipefail

command -v cupsd >/dev/null || { echo "printer-env.sh: cupsd is not installed" >&2; exit 0; }

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  "${sudo_cmd[@]}" cupsd
  for _ in $(seq 50); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    sleep 0.1
  done
fi

if ! lpstat -p PDF >/dev/null 2>&1; then
  # lpadmin warns that drivers are deprecated: only that line is dropped.
  "${sudo_cmd[@]}" lpadmin -p PDF -v cups-pdf:/ -E -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2> >(grep -v deprecated >&2)
fi
# The PDF is named after the job's name as the spooler holds it (UTF-8: "Fiche_détaillée"), not
# after the PostScript's %%Title, where Wine writes the code page's bytes as octal escapes
# ("Fiche_d_351taill_351e"). A printer added by an older version of this script is set too.
if ! lpoptions -p PDF -l 2>/dev/null | grep -q '^TitlePref/.*\*1'; then
  "${sudo_cmd[@]}" lpadmin -p PDF -o TitlePref=1
fi
mkdir -p "$HOME/PDF"
