"""Level 17: a hidden-object workshop on an autumn afternoon. Objects to find: clock, hourglass, globe, lantern, candlestick
(12 parts in all, some inside plate_cupboard, opened from the cupboard).
The snail sits on clock_bell: click it away first.
Here a part put back thuds softly."""
import api_game
import hidden_game

MUSIC = r"data\sound\level_a.ogg"


def on_create():
    hidden_game.start(17, MUSIC, 1.2)


on_mouse_down_of = hidden_game.on_mouse_down_of
on_mouse_down_oc = hidden_game.on_mouse_down_oc
on_mouse_down_simple = hidden_game.on_mouse_down_simple
on_fade_event = hidden_game.on_fade_event
on_stop_anim = hidden_game.on_stop_anim


def on_drop_object(name):
    api_game.play_sound(r"data\sound\p_drop.ogg", 0)


def on_event(name, handle, code):
    hidden_game.on_event(name, handle, code)
    if code == 0 and name == "btn_help":
        api_game.play_sound(r"data\sound\q_click_object.ogg", 0)
