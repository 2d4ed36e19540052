#!/bin/bash
# Recordings of the whole of intro against FFmpeg's own command-line tool
# encoding the same frames with the same settings and threads, in one run:
# for each format, our recording at 960x720 and the tool given the show's
# frames (raw 320x200 pictures, scaled to 960x720 by nearest dot as ours are),
# run in turns; then each format at 1920x1440 against the show's own length.
# Ours are recorded with --hold 0: the show's frames end with one frame of the
# last screen, and so do the tool's.
#
#   benchmarks/recording_vs_ffmpeg.sh BUILD_DIR [ROUNDS] [FORMATS]
#
# BUILD_DIR holds intro, kuva1.pcx and rooms/benchmarks/dump_show_frames.
# ROUNDS (default 1) paired runs per format, the median of each side counted
# (the machine is shared: other work slows some rounds).
# FORMATS (default "mp4 mkv gif png webm webp") any of those. Prints one table: wall
# seconds, and processor seconds (user and system, all threads) for each side.
# Then, for mp4, the processor time of x264 alone (the tool given ready-made
# yuv420p planes of the same frames, made by another tool on the other end of
# a pipe), and of x264 given the very planes ours gives it, against ours, the
# median and the least of the rounds; for gif, the bytes of miniintro at
# 320x240 against the tool's GIF of the same fiftieths (palettegen/paletteuse,
# no dithering); for webm, the PSNR of ours and of our .mp4 against our .mkv
# of the same run (in RGB, and in luma and chroma converted as ours are); for
# webp, the bytes of miniintro at 960x720 against our .gif, the tool's
# libwebp_anim and img2webp given the same frames at the same durations.
set -eu
build=$(cd "$1" && pwd)
rounds=${2:-1}
formats=${3:-mp4 mkv gif png webm webp}
command -v ffmpeg >/dev/null || { echo "needs ffmpeg (tools/install-deps.sh)"; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/rooms/benchmarks/dump_show_frames" intro "$work/frames.raw" >/dev/null
# The VGA's frame rate as an exact fraction, and the show's length.
rate=125875/1796
frames=$(($(stat -c %s "$work/frames.raw") / (320 * 200 * 4)))
show_s=$(awk -v n="$frames" 'BEGIN { printf "%.2f", (n - 1) * 1796 / 125875 }')
input=(-f rawvideo -pix_fmt bgr0 -s 320x200 -framerate "$rate" -i "$work/frames.raw")
scale=scale=960:720:flags=neighbor

# The tool's settings for each format: ours, as video_file_sink.cpp and
# png_folder_sink.cpp set them.
ffmpeg_args() {
  case $1 in
    mp4) echo "-vf $scale -c:v libx264 -preset veryfast -crf 18 -pix_fmt yuv420p -threads 0 $work/cli.mp4" ;;
    mkv) echo "-vf $scale -c:v ffv1 -level 3 -slices 16 -pix_fmt bgr0 -threads 0 $work/cli.mkv" ;;
    gif) echo "-vf fps=50,$scale,split[a][b];[a]palettegen=stats_mode=single:reserve_transparent=0[p];[b][p]paletteuse=new=1:dither=none -c:v gif $work/cli.gif" ;;
    png) echo "-vf $scale -c:v png -compression_level 1 -pred none -threads 0 $work/cli/frame-%06d.png" ;;
    webm) echo "-vf $scale -c:v libvpx-vp9 -pix_fmt yuv420p -deadline realtime -cpu-used 8 -crf 34 -b:v 0 -g 140
      -keyint_min 140 -tile-columns 1 -row-mt 0 -lag-in-frames 0 -threads 2 $work/cli.webm" ;;
    webp) echo "-vf $scale -c:v libwebp_anim -lossless 1 -compression_level 4 -q:v 75 -loop 0 $work/cli.webp" ;;
  esac
}
ours_target() {
  case $1 in
    png) echo "$work/ours/" ;;
    *) echo "$work/ours.$1" ;;
  esac
}

# "wall processor" seconds of a command.
seconds() {
  local times
  times=$( { TIMEFORMAT='%R %U %S'; time "$@" >/dev/null 2>"$work/err.txt"; } 2>&1) || { cat "$work/err.txt"; exit 1; }
  awk '{ printf "%.2f %.2f", $1, $2 + $3 }' <<<"$times"
}
least() { printf "%s\n" "$@" | sort -g | head -n 1; }
median() { printf "%s\n" "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

cd "$build"
echo "intro, $frames frames ($show_s s of show), nproc $(nproc), median of $rounds"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
printf "%-6s %9s %11s %6s %10s %12s %6s %14s %10s\n" format "ours 960" "ffmpeg 960" ratio "ours cpu" "ffmpeg cpu" ratio \
  "ours 1920x1440" "x realtime"
for format in $formats; do
  ours=() cli=() ours_cpu=() cli_cpu=()
  for _ in $(seq "$rounds"); do
    rm -rf "$work/ours" "$work/ours.$format" "$work/cli" "$work"/cli.*
    mkdir -p "$work/cli"
    read -r wall cpu <<<"$(seconds ./intro --headless --record "$(ours_target "$format")" --size 960x720 --hold 0)"
    ours+=("$wall") ours_cpu+=("$cpu")
    # shellcheck disable=SC2046
    read -r wall cpu <<<"$(seconds ffmpeg -v error -y "${input[@]}" $(ffmpeg_args "$format"))"
    cli+=("$wall") cli_cpu+=("$cpu")
  done
  ours_s=$(median "${ours[@]}") cli_s=$(median "${cli[@]}")
  ours_cpu_s=$(median "${ours_cpu[@]}") cli_cpu_s=$(median "${cli_cpu[@]}")
  rm -rf "$work/ours" "$work/ours.$format"
  read -r large _ <<<"$(seconds ./intro --headless --record "$(ours_target "$format")" --size 1920x1440 --hold 0)"
  rm -rf "$work/ours" "$work/ours.$format"
  printf "%-6s %8ss %10ss %6s %9ss %11ss %6s %13ss %10s\n" "$format" "$ours_s" "$cli_s" "$(ratio "$ours_s" "$cli_s")" \
    "$ours_cpu_s" "$cli_cpu_s" "$(ratio "$ours_cpu_s" "$cli_cpu_s")" "$large" "$(ratio "$show_s" "$large")"
done

# "wall processor" seconds of the last command of a pipeline of two.
consumer_seconds() {
  /usr/bin/time -f "%e %U %S" -o "$work/consumer.txt" "$@" </dev/stdin >/dev/null 2>"$work/err.txt" ||
    { cat "$work/err.txt"; exit 1; }
  awk '{ printf "%.2f %.2f", $1, $2 + $3 }' "$work/consumer.txt"
}
for format in $formats; do
  case $format in
    mp4)
      ready=() own=() ours=()
      x264_alone=(ffmpeg -v error -y -f rawvideo -pix_fmt yuv420p -s 960x720 -framerate "$rate" -i -
        -c:v libx264 -preset veryfast -crf 18 -threads 0 "$work/ready.mp4")
      for _ in $(seq "$rounds"); do
        read -r _ cpu <<<"$(seconds ./intro --headless --record "$work/ours.mp4" --size 960x720 --hold 0)"
        ours+=("$cpu")
        read -r _ cpu <<<"$(ffmpeg -v error "${input[@]}" -vf "$scale,format=yuv420p" -f rawvideo - |
          consumer_seconds "${x264_alone[@]}")"
        ready+=("$cpu")
        # The very planes ours gives x264 (the tool's differ in their matrix
        # and chroma, which changes x264's work a little).
        read -r _ cpu <<<"$("$build/rooms/benchmarks/dump_show_frames" intro /dev/fd/3 960x720 3>&1 >/dev/null |
          consumer_seconds "${x264_alone[@]}")"
        own+=("$cpu")
      done
      # The least of each side's rounds as well: other work only ever adds.
      for reference in "ready yuv420p:ready" "our own planes:own"; do
        declare -n planes=${reference#*:}
        echo "mp4 processor, median (least) of $rounds: ours $(median "${ours[@]}") s ($(least "${ours[@]}") s)," \
          "x264 fed ${reference%:*} $(median "${planes[@]}") s ($(least "${planes[@]}") s)," \
          "ratio $(ratio "$(median "${ours[@]}")" "$(median "${planes[@]}")")" \
          "($(ratio "$(least "${ours[@]}")" "$(least "${planes[@]}")"))"
      done
      ;;
    gif)
      ./miniintro --headless --record "$work/mini.gif" --size 320x240 --hold 0
      # Our fiftieths (a GIF decodes to the very frames it was given).
      ffmpeg -v error -y -i "$work/mini.gif" -f rawvideo -pix_fmt bgr0 "$work/mini.raw"
      ffmpeg -v error -y -f rawvideo -pix_fmt bgr0 -s 320x240 -framerate 50 -i "$work/mini.raw" \
        -vf "split[a][b];[a]palettegen[p];[b][p]paletteuse=dither=none" "$work/cli_mini.gif"
      ours_bytes=$(stat -c %s "$work/mini.gif") cli_bytes=$(stat -c %s "$work/cli_mini.gif")
      echo "miniintro gif 320x240: ours $ours_bytes bytes, the tool's $cli_bytes bytes," \
        "ratio $(ratio "$ours_bytes" "$cli_bytes")"
      ;;
    webm)
      for ours in mkv mp4 webm; do ./intro --headless --record "$work/psnr.$ours" --hold 0; done
      for ours in mp4 webm; do
        rgb=$(ffmpeg -i "$work/psnr.$ours" -i "$work/psnr.mkv" \
          -lavfi "[0:v]format=gbrp[a];[1:v]format=gbrp[b];[a][b]psnr" -f null - 2>&1 | grep -o "average:[0-9.]*")
        yuv=$(ffmpeg -i "$work/psnr.$ours" -i "$work/psnr.mkv" \
          -lavfi "[1:v]scale=out_color_matrix=bt709:out_range=tv,format=yuv420p[b];[0:v][b]psnr" -f null - 2>&1 |
          grep -o "y:[0-9.]* u:[0-9.]* v:[0-9.]*")
        echo "intro $ours 960x720 against the .mkv: PSNR RGB $rgb, as converted $yuv," \
          "$(stat -c %s "$work/psnr.$ours") bytes"
      done
      ;;
    webp)
      command -v img2webp >/dev/null || { echo "webp: needs img2webp (tools/install-deps.sh --tests)"; continue; }
      ./miniintro --headless --record "$work/mini.webp" --hold 0
      ./miniintro --headless --record "$work/mini_960.gif" --hold 0
      ./miniintro --headless --record "$work/mini.mkv" --hold 0
      # Every frame, at the millisecond nearest its start, as ours has them.
      mkdir -p "$work/mini"
      ffmpeg -v error -y -i "$work/mini.mkv" "$work/mini/frame-%06d.png"
      count=$(find "$work/mini" -name 'frame-*.png' | wc -l)
      ms() { echo $(((($1 * 449 * 32000000 + 1006) / 1007 + 500000) / 1000000)); }
      frames_at=()
      for i in $(seq 0 $((count - 1))); do
        frames_at+=(-d $(($(ms $((i + 1))) - $(ms "$i"))) "$work/mini/$(printf 'frame-%06d.png' $((i + 1)))")
      done
      img2webp -loop 0 -lossless -m 4 -q 75 "${frames_at[@]}" -o "$work/img2webp.webp" >/dev/null 2>&1
      ffmpeg -v error -y -i "$work/mini.mkv" -c:v libwebp_anim -lossless 1 -compression_level 4 -q:v 75 -loop 0 \
        "$work/cli_mini.webp"
      echo "miniintro webp 960x720: ours $(stat -c %s "$work/mini.webp") bytes, our gif" \
        "$(stat -c %s "$work/mini_960.gif"), img2webp $(stat -c %s "$work/img2webp.webp")," \
        "the tool's libwebp_anim $(stat -c %s "$work/cli_mini.webp")"
      ;;
  esac
done
