# shellcheck shell=bash
# Sourced by the end-to-end tests; not run.
#
# Driving the window's fields with X events. The caller defines
# click X Y (a click at that place of the client area, in layout pixels) and
# fail MESSAGE; TYPE_DELAY (milliseconds between keys) may be set first.

# click_field NAME: a click in the middle of that text field.
click_field() {
    case $1 in
    txtControl) click 258 358 ;;
    txtInter) click 258 387 ;;
    txtsd) click 258 331 ;;
    txtAve) click 258 294 ;;
    txtICC) click 570 294 ;;
    txtNum) click 258 423 ;;
    txtNumClusters) click 258 459 ;;
    *) fail "no place for $1" ;;
    esac
}

# type_into NAME TEXT: replaces the field's text by typing.
type_into() {
    click_field "$1"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay "${TYPE_DELAY:-20}" "$2"
}

calculate() { click 592 334; }

# expect_field NAME TEXT: reads the field through the clipboard, retrying
# briefly while it settles.
expect_field() {
    local field=$1 expected=$2 actual=
    for _ in $(seq 30); do
        click_field "$field"
        xdotool key --clearmodifiers ctrl+a ctrl+c
        sleep 0.1
        actual=$(timeout 2 xclip -o -selection clipboard 2>/dev/null || true)
        [ "$actual" = "$expected" ] && return 0
    done
    fail "$field reads '$actual', expected '$expected'"
}
