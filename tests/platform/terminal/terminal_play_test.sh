#!/bin/bash
# Plays a program in a terminal (a tmux pane), reads what the pane shows, and
# checks that the terminal is given back as it was.
#
#   terminal_play_test.sh SCENARIO BUILD_DIR TERMINAL_FRAME_CELLS
#
# SCENARIO: miniintro (cards, picture, greetings, a key at the end), intro-esc
# (Esc once a scene reads the keyboard), sigterm (SIGTERM during the picture,
# on a 256-colour terminal, and a resize), ctrl-c (Ctrl+C during the picture),
# ctrl-c-no-keyboard (the same with standard input not a terminal: SIGINT),
# player (pause, a chapter, Home and the keys, on the bottom line),
# player-keys (',', Down, End, Page Up at the end, Ctrl+Z and fg, 'r' twice,
# 'q'),
# broken-pipe (recording into a pipe whose reader goes away: one line after
# the terminal is given back, exit code 74),
# colours-16 (--terminal-colours 16 on a 24-bit terminal: the system colours
# alone), flash-notice (the warning stands above the bottom line over the
# title cards and goes as the noise burst begins), no-flash-notice (no
# warning with --no-flash-notice), seeks (in an 80x24 pane, intro paused
# and seeked: each landing shows the headless run's frame, cell by cell).
set -u
scenario=$1
build=$2
frame_cells=$3

work=$(mktemp -d)
socket="vga-terminal-$scenario-$$"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmux_ kill-server 2>/dev/null; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  echo "--- the pane:"
  tmux_ capture-pane -p 2>/dev/null
  exit 1
}

# The pane is 120x40: the 80x25 text screen sits at column 20, row 7; the
# picture is 106 cells wide from column 7, 79 dots on all 40 rows.
columns=120
rows=40
text_left=20
text_top=7
[ "$scenario" = seeks ] && columns=80 rows=24

case $scenario in
  intro-esc) program=intro options="--terminal --trace $work/trace.txt" ;;
  seeks) program=intro options="--terminal --clock 12:00:00" ;;
  ctrl-c-no-keyboard) program=miniintro options="--terminal </dev/null" ;;
  broken-pipe) program=miniintro options="--terminal --record $work/pipe.gif" ;;
  colours-16) program=miniintro options="--terminal --terminal-colours 16" ;;
  no-flash-notice) program=miniintro options="--terminal --no-flash-notice" ;;
  *) program=miniintro options="--terminal" ;;
esac
colorterm=truecolor
[ "$scenario" = sigterm ] && colorterm=

# The pane's shell records the terminal's settings around the program.
# Ctrl+C as a signal reaches the pane's shell too, which must live on.
# The pipe's reader takes the first bytes of the recording and goes away.
if [ "$scenario" = broken-pipe ]; then
  mkfifo "$work/pipe.gif"
  reader="(head -c 1000 <'$work/pipe.gif' >/dev/null &)"
else
  reader=
fi
# player-keys: the pane's shell keeps jobs as a person's does, so that
# Ctrl+Z stops the program and fg (once the test says "go") continues it.
if [ "$scenario" = player-keys ]; then
  shell=bash job_control="set -m"
  after_stop="echo \$? >'$work/stopped'; stty -g >'$work/stopped-settings'
while [ ! -e '$work/go' ]; do sleep 0.1; done; fg"
else
  shell=sh job_control=
  after_stop=
fi
cat >"$work/pane.sh" <<EOT
$job_control
trap : INT
cd "$build"
$reader
stty -g >"$work/before"
sh -c 'echo \$\$ >"$work/pid"; exec ./$program $options'
$after_stop
echo \$? >"$work/status"
stty -g >"$work/after-settings"
stty -a >"$work/after"
exec sleep 600
EOT
tmux_ new-session -d -x $columns -y $rows -e COLORTERM=$colorterm "$shell $work/pane.sh" || fail "tmux did not start"

# The pane's text row ROW (from 0).
pane_row() { tmux_ capture-pane -p | sed -n "$(($1 + 1))p"; }

# Waits up to $2 seconds for the shell test $1 to hold.
wait_for() {
  local tries=$(($2 * 10))
  while [ $tries -gt 0 ]; do
    eval "$1" && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}

text_at() {  # ROW COLUMN TEXT: TEXT stands on the text screen at ROW, COLUMN
  local line
  line=$(pane_row $(($text_top + $1)))
  [ "${line:$(($text_left + $2)):${#3}}" = "$3" ]
}

half_blocks() {  # at least a screenful's worth of the upper half block
  [ "$(tmux_ capture-pane -p | grep -o '▀' | wc -l)" -ge 1000 ]
}

refitted() {  # every dot within columns 10..89 of a 100x30 pane, and a picture there
  tmux_ capture-pane -p | sed 's/▀/#/g' | awk '
    { n = split($0, c, ""); for (i = 1; i <= n; i++) if (c[i] == "#") { dots++; if (i <= 10 || i > 90) outside++ } }
    END { exit !(NR == 30 && dots >= 1000 && outside == 0) }'
}

check_given_back() {
  wait_for '[ -s "$work/after" ]' 20 || fail "the program did not end"
  cmp -s "$work/before" "$work/after-settings" || fail "terminal settings differ: $(cat "$work/before") before, $(cat "$work/after-settings") after"
  grep -q ' echo ' "$work/after" && grep -q ' icanon ' "$work/after" || fail "echo or icanon not restored"
  local modes
  modes=$(tmux_ display -p '#{alternate_on} #{cursor_flag} #{wrap_flag}')
  [ "$modes" = "0 1 1" ] || fail "alternate screen, cursor, wrap are '$modes', expected '0 1 1'"
}

expect_status() {
  [ "$(cat "$work/status")" = "$1" ] || fail "exit code $(cat "$work/status"), expected $1"
}

case $scenario in
  miniintro)
    wait_for 'text_at 8 8 mEGaShOWiE' 20 || fail "no first title card on row 8 at column 8"
    wait_for 'text_at 8 24 bY' 5 || fail "no second title card"
    wait_for 'text_at 8 28 kLoNx' 5 || fail "no third title card"
    wait_for half_blocks 10 || fail "no picture of half blocks"
    tmux_ capture-pane -p -e | grep -q $'\e\\[38;2;' || fail "no 24-bit colours in the picture"
    wait_for 'text_at 0 16 griits' 20 || fail "no greetings page"
    text_at 23 25 "dA enD" || fail "the greetings' last line is not on row 23"
    # The last screen stays until a key, the bottom line saying so.
    sleep 4
    [ -e "$work/status" ] && fail "the program ended before a key was pressed"
    [ "$(pane_row $(($rows - 1)) | sed 's/ *$//')" = "miniintro — ended, press a key" ] ||
      fail "the bottom line does not say that the show ended"
    tmux_ send-keys Space
    check_given_back
    expect_status 0
    ;;
  intro-esc)
    # Esc reaches the show only inside a scene: it is pressed once a second
    # until the show ends. A show without scenes ends by itself with 0.
    wait_for half_blocks 30 || fail "no picture of half blocks"
    for _ in $(seq 120); do
      [ -e "$work/trace.txt" ] && grep -q "^exit " "$work/trace.txt" && break
      tmux_ send-keys Escape
      sleep 1
    done
    grep -q "^exit " "$work/trace.txt" || fail "the show did not end"
    tmux_ send-keys Space
    check_given_back
    if grep -q "^key " "$work/trace.txt"; then
      expect_status 1
      grep -q "^exit 1" "$work/trace.txt" || fail "Esc ended the show with $(grep '^exit' "$work/trace.txt")"
    else
      echo "the show ended before any scene read the keyboard"
      expect_status 0
    fi
    ;;
  sigterm)
    wait_for half_blocks 20 || fail "no picture of half blocks"
    # A smaller pane: the picture is fitted again, 80 cells from column 10.
    tmux_ resize-window -x 100 -y 30
    wait_for refitted 3 || fail "the picture was not fitted to 100x30"
    tmux_ capture-pane -p -e | grep -q $'\e\\[38;5;' || fail "no 256-colour palette entries in the picture"
    tmux_ capture-pane -p -e | grep -q $'\e\\[38;2;' && fail "24-bit colours on a 256-colour terminal"
    kill -TERM "$(cat "$work/pid")"
    check_given_back
    expect_status 143
    ;;
  colours-16)
    wait_for half_blocks 20 || fail "no picture of half blocks"
    tmux_ capture-pane -p -e | grep -q $'\e\\[[0-9;]*38;[25];' && fail "24-bit or 256 colours where 16 were asked for"
    tmux_ capture-pane -p -e | grep -q $'\e\\[\\([0-9]*;\\)*\\(3[0-7]\\|9[0-7]\\)[;m]' || fail "no system colours in the picture"
    tmux_ send-keys C-c
    check_given_back
    expect_status 0
    ;;
  ctrl-c | ctrl-c-no-keyboard)
    wait_for half_blocks 20 || fail "no picture of half blocks"
    tmux_ send-keys C-c
    check_given_back
    # The key ends the show as a closed window does; without a keyboard to
    # read it from, it is the signal, 128 + SIGINT.
    if [ "$scenario" = ctrl-c ]; then expect_status 0; else expect_status 130; fi
    ;;
  broken-pipe)
    # The failed recording is said at once on the bottom lines; the show
    # plays on to its last screen, and it is said again once the terminal
    # is the shell's again, on its screen.
    wait_for half_blocks 20 || fail "no picture of half blocks"
    wait_for 'tmux_ capture-pane -p | grep -q "cannot write .*Broken pipe"' 20 ||
      fail "the failed recording was not said while the show played"
    wait_for '[ "$(pane_row $(($rows - 1)) | sed "s/ *$//")" = "miniintro — ended, press a key" ]' 30 ||
      fail "no last screen"
    tmux_ send-keys Space
    check_given_back
    expect_status 74
    [ "$(tmux_ capture-pane -p | grep -c "miniintro: cannot write '$work/pipe.gif': Broken pipe")" = 1 ] ||
      fail "the shell's screen does not say once that the pipe broke"
    ;;
  player)
    # The player's keys: Space pauses on a title card, Page Down goes to the
    # noise burst, Home back to the first card, '?' shows the keys; each says
    # so on the bottom line.
    wait_for 'text_at 8 24 bY' 20 || fail "no second title card"
    tmux_ send-keys Space
    wait_for 'pane_row 39 | grep -q "paused  0:01.*cards"' 3 || fail "no paused line: $(pane_row 39)"
    sleep 2
    text_at 8 24 bY || fail "the card did not stay while paused"
    tmux_ send-keys NPage
    wait_for 'pane_row 39 | grep -q "paused  0:03.*noise"' 3 || fail "Page Down did not land on the noise"
    # The burst begins on a black screen in graphics mode.
    text_at 8 24 bY && fail "the title card stayed after Page Down"
    tmux_ send-keys Home
    wait_for 'pane_row 39 | grep -q "paused  0:00.0 .*cards"' 3 || fail "Home did not go to the start"
    tmux_ send-keys '?'
    wait_for 'tmux_ capture-pane -p | grep -q "PgDn PgUp   next, previous chapter"' 3 || fail "? did not show the keys"
    # The terminal's keys as they are there: 'r' on and off, Ctrl+Z; none
    # of the window's own.
    tmux_ capture-pane -p | grep -q "r l         reverse (on, off), A-B loop" || fail "the keys do not say that 'r' toggles"
    tmux_ capture-pane -p | grep -q "Ctrl+Z      stop; fg plays on" || fail "the keys do not list Ctrl+Z"
    tmux_ capture-pane -p | grep -q "F11\|F12\|Ctrl+R" && fail "the keys list the window's own"
    tmux_ send-keys Space
    wait_for 'text_at 8 8 mEGaShOWiE' 3 || fail "the first card did not come again after Home"
    # 'O' keeps the time and the frame on the bottom line while playing.
    tmux_ send-keys O
    wait_for 'pane_row 39 | grep -q "position kept on screen"' 3 || fail "'O' said nothing: $(pane_row 39)"
    kept_frame() { pane_row 39 | sed -n 's/.* \/ 0:08.9  .*  frame \([0-9]*\) *$/\1/p'; }
    wait_for '[ -n "$(kept_frame)" ]' 5 || fail "'O' did not keep the position on screen: $(pane_row 39)"
    first_kept=$(kept_frame)
    wait_for '[ -n "$(kept_frame)" ] && [ "$(kept_frame)" -gt "$first_kept" ]' 5 ||
      fail "the position kept on screen does not follow the frames: $(pane_row 39)"
    tmux_ send-keys O
    wait_for 'text_at 0 16 griits' 20 || fail "playing did not go on to the greetings"
    sleep 4
    [ -e "$work/status" ] && fail "the program ended before a key was pressed"
    tmux_ send-keys q
    check_given_back
    expect_status 0
    ;;
  flash-notice | no-flash-notice)
    warned() { tmux_ capture-pane -p | grep -q "warning: the whole screen flashes from 0:03.0"; }
    if [ "$scenario" = flash-notice ]; then
      wait_for 'text_at 8 8 mEGaShOWiE && warned' 20 || fail "no warning over the first title card"
      wait_for half_blocks 10 || fail "no picture of half blocks"
      warned && fail "the warning stayed over the flashing"
    else
      wait_for 'text_at 8 8 mEGaShOWiE' 20 || fail "no first title card"
      while ! half_blocks; do
        warned && fail "a warning despite --no-flash-notice"
        sleep 0.1
      done
    fi
    tmux_ send-keys C-c
    check_given_back
    expect_status 0
    ;;
  player-keys)
    # ',' a frame back and Down 30 s back to the start, paused; End to the
    # last screen, Page Up back into the show; Ctrl+Z gives the terminal
    # back and stops the program, fg takes it again; 'r' plays backwards
    # until pressed again; 'q' closes.
    wait_for 'text_at 8 24 bY' 20 || fail "no second title card"
    tmux_ send-keys Space
    wait_for 'pane_row 39 | grep -q "paused  0:01.*cards"' 3 || fail "no paused line: $(pane_row 39)"
    tmux_ send-keys ,
    wait_for 'pane_row 39 | grep -q "paused  0:01.*cards"' 3 || fail "',' did not stay paused: $(pane_row 39)"
    tmux_ send-keys Down
    wait_for 'pane_row 39 | grep -q "paused  0:00.0 .*cards"' 3 || fail "Down did not go to the start: $(pane_row 39)"
    tmux_ send-keys End
    wait_for '[ "$(pane_row 39 | sed "s/ *$//")" = "miniintro — ended, press a key" ]' 5 ||
      fail "End did not go to the last screen: $(pane_row 39)"
    tmux_ send-keys PPage
    wait_for 'pane_row 39 | grep -q "greetings"' 3 || fail "Page Up did not go back into the show: $(pane_row 39)"
    wait_for '[ "$(pane_row 39 | sed "s/ *$//")" = "miniintro — ended, press a key" ]' 10 ||
      fail "the show did not play on to its end after Page Up"
    tmux_ send-keys Home
    wait_for 'text_at 8 8 mEGaShOWiE' 5 || fail "Home did not play from the start"
    tmux_ send-keys C-z
    wait_for '[ -s "$work/stopped" ]' 5 || fail "Ctrl+Z did not stop the program"
    [ "$(cat "$work/stopped")" = 148 ] || fail "stopped with $(cat "$work/stopped"), not by SIGTSTP (148)"
    cmp -s "$work/before" "$work/stopped-settings" || fail "stopped, the terminal's settings were not given back"
    [ "$(tmux_ display -p '#{alternate_on}')" = 0 ] || fail "stopped, the alternate screen stayed"
    touch "$work/go"
    wait_for '[ "$(tmux_ display -p "#{alternate_on}")" = 1 ]' 5 || fail "fg did not take the terminal again"
    wait_for half_blocks 10 || fail "after fg the picture did not come back"
    tmux_ send-keys r
    wait_for 'pane_row 39 | grep -q "backwards  "' 3 || fail "'r' did not play backwards: $(pane_row 39)"
    tmux_ send-keys r
    wait_for 'pane_row 39 | grep -q "playing  "' 3 || fail "'r' again did not play forward: $(pane_row 39)"
    tmux_ send-keys q
    check_given_back
    expect_status 0
    ;;
  seeks)
    # Paused, then seeked: each landing's picture is drawn whole under the
    # paused line, which names its frame.
    bottom() { pane_row $(($rows - 1)); }
    paused_frame() { bottom | sed -n 's/.*paused  .*  frame \([0-9]*\).*/\1/p'; }
    # shows_frame: the pane above the paused line is the headless run's frame.
    shows_frame() {
      tmux_ capture-pane -p -e -N >"$work/pane.txt"
      python3 "$(dirname "$0")/pane_cells.py" "$work/expected.txt" "$work/pane.txt" $(($rows - 1)) >"$work/cells.txt"
    }
    wait_for '[ "$(tmux_ capture-pane -p | grep -c .)" -gt 0 ]' 20 || fail "intro drew nothing"
    tmux_ send-keys Space
    wait_for '[ -n "$(paused_frame)" ]' 10 || fail "no paused line naming a frame: $(bottom)"
    # shows_named_frame: the paused line names a frame other than $before and
    # the pane shows it. The line is read again at each try: a capture taken
    # while the line is being rewritten can read a frame number half old,
    # half new.
    expected_frame=
    shows_named_frame() {
      frame=$(paused_frame)
      [ -n "$frame" ] && [ "$frame" != "$before" ] || return 1
      if [ "$frame" != "$expected_frame" ]; then
        (cd "$build" && "$frame_cells" intro "$frame" $columns $rows) >"$work/expected.txt" ||
          fail "no headless frame $frame"
        expected_frame=$frame
      fi
      shows_frame
    }
    for key in NPage Right Right Left NPage PPage Down Up; do
      before=$(paused_frame)
      tmux_ send-keys $key
      wait_for '[ -n "$(paused_frame)" ] && [ "$(paused_frame)" != "$before" ]' 10 ||
        fail "$key did not seek from frame $before: $(bottom)"
      wait_for shows_named_frame 10 ||
        fail "after $key the pane is not frame $(paused_frame): $(cat "$work/cells.txt")"
      echo "$key: frame $frame, cell for cell"
    done
    tmux_ send-keys q
    check_given_back
    expect_status 0
    ;;
  *) fail "unknown scenario $scenario" ;;
esac
echo "PASS: $scenario"
