#!/bin/sh
# Starts the game in a real window on a virtual display, presses keys and moves the mouse the way a
# player would, reads the screen back and stops the game. Usage: real_window.sh GAME SETTINGS SHOT
set -eu
game=$1 settings=$2 shot=$3
. "$(dirname "$0")/virtual_display.sh"
start_display
DISPLAY=$display "$game" --offline --scene Proving --settings "$settings" --size 1280x720 &
game_pid=$!
sleep 3
DISPLAY=$display xdotool mousemove 640 360 click 1 key w keydown d sleep 0.3 keyup d mousemove_relative 40 0
sleep 1
shot "$shot"
# The proving room's panels: Escape frees the pointer, the panel's Hush button empties the lamp's
# bar and the Knock button on the note pinned to the far wall (a world canvas) fills it again.
bar() { pixel 1000 170 | cut -d' ' -f1; }
DISPLAY=$display xdotool key Escape sleep 0.3 mousemove 1008 260 click 1
sleep 0.5
hushed=$(bar)
DISPLAY=$display xdotool mousemove 551 262 click 1
sleep 0.5
knocked=$(bar)
kill -TERM "$game_pid"
wait "$game_pid"
status=$?
mean=$(convert "$shot" -colorspace Gray -format "%[fx:mean]" info:)
echo "exit $status mean $mean bar red after hush $hushed after knock $knocked"
# The room is dark but not black, the buttons reach the bar, and the game stops cleanly when asked.
awk -v m="$mean" -v s="$status" -v h="$hushed" -v k="$knocked" \
    'BEGIN { exit !(s == 0 && m > 0.05 && h < 0.2 && k > 0.5) }'
