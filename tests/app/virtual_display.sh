# Sourced by the tests that drive the real game on a virtual display: starts the display on a free
# number, and reads its screen. The display stops with the test, however it ends.

for tool in Xvfb xdotool import convert compare; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done

# Starts Xvfb at 1280x720 and sets `display`; fails when it does not answer within ten seconds.
start_display() {
    number_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$number_file"' EXIT
    tries=0
    until [ -s "$number_file" ] && DISPLAY=:$(cat "$number_file") xdotool getdisplaygeometry >/dev/null 2>&1; do
        tries=$((tries + 1))
        [ "$tries" -le 100 ] || { echo "the virtual display did not start"; exit 1; }
        sleep 0.1
    done
    display=:$(cat "$number_file")
}

# The red, green and blue of one pixel of the screen, each 0 to 1.
pixel() {
    DISPLAY=$display import -window root -crop "1x1+$1+$2" -format "%[fx:r] %[fx:g] %[fx:b]" info:
}

shot() {
    DISPLAY=$display import -window root "$1"
}
