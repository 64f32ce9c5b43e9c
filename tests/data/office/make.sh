#!/bin/sh
# Makes the office suite's metafiles and its renderings of them into the folder given (default: a
# temporary one), with LibreOffice 7.4 (Debian bookworm: libreoffice-draw, python3-uno) and ImageMagick 6.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$(mktemp -d)}
mkdir -p "$out"
profile=$(mktemp -d)
pipe=smg_office_$$
soffice -env:UserInstallation="file://$profile" --headless --invisible --nologo --norestore \
    --accept="pipe,name=$pipe;urp;" &
office=$!
trap 'kill $office 2>/dev/null; rm -rf "$profile"' EXIT
sleep 5

# The pattern fill's tile: 16 x 16 bricks, two colours, 24 bits a pixel.
convert -size 16x16 xc:'#E2EFD9' -fill '#385723' -draw 'line 0,0 15,0' -draw 'line 0,4 15,4' \
    -draw 'line 0,8 15,8' -draw 'line 0,12 15,12' -draw 'line 0,1 0,3' -draw 'line 8,1 8,3' -draw 'line 4,5 4,7' \
    -draw 'line 12,5 12,7' -draw 'line 0,9 0,11' -draw 'line 8,9 8,11' -draw 'line 4,13 4,15' \
    -draw 'line 12,13 12,15' -type TrueColor -strip PNG24:"$out/brick.png"
# The scan: a table of digits drawn 800 x 528, turned by 0.6 degrees, specks added, one bit a pixel.
convert -size 800x528 mvg:"$here/scan.mvg" -rotate 0.6 -gravity center -crop 800x528+0+0 +repage \
    -seed 1 -attenuate 0.08 +noise Impulse -threshold 55% -type bilevel -strip "$out/scan-source.png"

/usr/bin/python3 "$here/charts.py" "$pipe" "$out"
/usr/bin/python3 "$here/drawings.py" "$pipe" "$out" "$out/brick.png" "$out/scan-source.png"
for name in wind-rose pie-chart chassis vents hatches pattern scan; do
    /usr/bin/python3 "$here/render.py" "$pipe" "$out/$name"
    # The large rendering is kept shrunk: over white, each pixel the mean of four by four.
    convert "$out/$name.2048.png" -background white -alpha remove -alpha off -scale 25% \
        PNG24:"$out/$name.ref2048.png"
done
echo "made in $out"
