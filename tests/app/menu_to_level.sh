#!/bin/sh
# A first start of the game in a real window, played the way a person would: from the splash past
# its card, the two questions about ads and the thank-you into the main menu, "Play alone",
# through the loading screen and the card over the level, out of the intro and off the hook, a
# few steps forward, then the pause menu's "Leave the match", back through the loading screen to
# the menu, and its "Quit". Buttons are found where the menu's layout puts them at 1280x720
# and each screen is recognised by a pixel of its own. Every wait has its limit.
# Usage: menu_to_level.sh GAME SETTINGS SHOTS_DIR
set -eu
game=$1 settings=$2 shots=$3
. "$(dirname "$0")/virtual_display.sh"
start_display
mkdir -p "$shots"
rm -f "$settings" # a first start, with the thank-you
log=$shots/game.log

DISPLAY=$display "$game" --offline --settings "$settings" --size 1280x720 --quality 0 >"$log" 2>&1 &
game_pid=$!
trap 'kill "$game_pid" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -f "$number_file"' EXIT

fail() {
    echo "$1"
    shot "$shots/failed.png" || true
    tail -n 20 "$log"
    exit 1
}

# The game's own buttons are a dark red, its pause icon a pale tan, its loading screen black.
red() { pixel "$1" "$2" | awk '{ exit !($1 > 0.4 && $2 < 0.3 && $3 < 0.25) }'; }
tan() { pixel "$1" "$2" | awk '{ exit !($1 > 0.4 && $2 > 0.35 && $3 > 0.22) }'; }
not_red() { ! red "$1" "$2"; }

# Waits up to `limit` seconds for a test (a command and its arguments) to pass, clicking at
# `click_x click_y` before each try when given (for a press that an unready screen ignores).
until_seen() {
    what=$1 limit=$2 click_x=$3 click_y=$4
    shift 4
    waited=0
    while :; do
        kill -0 "$game_pid" 2>/dev/null || fail "the game stopped while waiting for $what"
        [ -n "$click_x" ] && DISPLAY=$display xdotool mousemove "$click_x" "$click_y" click 1
        sleep 0.5
        "$@" && return 0
        waited=$((waited + 1))
        [ "$waited" -le $((limit * 2)) ] || fail "no $what after $limit s"
    done
}

# One click each: the next one lies close under it.
click() { DISPLAY=$display xdotool mousemove "$1" "$2" click 1; }
until_seen "the splash's card" 40 "" "" red 725 530
click 860 540
until_seen "the question about ads" 10 "" "" red 690 480
click 800 493
until_seen "the privacy question" 10 "" "" red 785 528
click 891 540
until_seen "thank-you on the menu" 10 "" "" red 600 455
until_seen "menu free of the thank-you" 10 640 455 not_red 600 455
until_seen "loading screen" 10 158 237 not_red 72 597
until_seen "full loading bar" 60 "" "" red 850 630
# A card with its gold badge comes up over the level's start and closes with its button; the
# intro plays on, and then the player hangs on a hook until tapping hard enough breaks them free.
until_seen "the card over the level" 20 640 554 tan 270 162
click 860 540
until_seen "level" 10 "" "" tan 1228 45
sleep 12
i=0
while [ "$i" -lt 40 ]; do
    DISPLAY=$display xdotool key t
    sleep 0.1
    i=$((i + 1))
done
sleep 4

# The view as it stands, three times (what the lamps' flicker, a flash of lightning and the dither
# change on their own), then after a second and a half of walking forward. A flash lights one
# picture at most, so the smallest of the differences is what standing still changes, and the
# walk must change the view more than that from every one of them.
sleep 1
shot "$shots/standing.png"
sleep 0.5
shot "$shots/still.png"
sleep 0.5
shot "$shots/still2.png"
DISPLAY=$display xdotool keydown w sleep 1.5 keyup w
sleep 0.5
shot "$shots/walked.png"
difference() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/'; }
smallest() { printf '%s\n' "$@" | sort -g | head -n 1; }
still=$(smallest "$(difference "$shots/standing.png" "$shots/still.png")" \
    "$(difference "$shots/standing.png" "$shots/still2.png")" "$(difference "$shots/still.png" "$shots/still2.png")")
walked=$(smallest "$(difference "$shots/standing.png" "$shots/walked.png")" \
    "$(difference "$shots/still.png" "$shots/walked.png")" "$(difference "$shots/still2.png" "$shots/walked.png")")
echo "picture change standing $still walking $walked"
awk -v s="$still" -v w="$walked" 'BEGIN { exit !(w > 0.02 && w > 3 * s) }' ||
    fail "the view did not change with the steps"

# Escape frees the pointer for the pause button.
DISPLAY=$display xdotool key Escape sleep 0.5
until_seen "pause menu" 10 1233 45 red 600 503
until_seen "loading screen on the way back" 10 640 567 not_red 600 503
# The menu comes back, perhaps under a card of its own.
card_or_menu() { tan 270 162 || red 72 597; }
until_seen "menu again" 60 640 554 card_or_menu
if tan 270 162; then
    click 860 540
    until_seen "menu free of its card" 10 "" "" red 72 597
fi
DISPLAY=$display xdotool mousemove 118 597 click 1

waited=0
while kill -0 "$game_pid" 2>/dev/null; do
    waited=$((waited + 1))
    [ "$waited" -le 100 ] || fail "the game did not stop after Quit"
    sleep 0.1
done
status=0
wait "$game_pid" || status=$?
echo "exit $status"
[ "$status" -eq 0 ] || fail "the game exited with $status"
