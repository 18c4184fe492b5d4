"""Level 6: a hidden-object workshop by day. Objects to find: clock, hourglass, lantern, candlestick
(8 parts in all, some inside plate_cupboard, opened from the cupboard).
The butterfly sits on clock_coin: click it away first.
Here each part used makes the fuse_box bob; the fuse box opens the wires board."""
import api_game
import hidden_game

MUSIC = r"data\sound\level_b.ogg"


def on_create():
    hidden_game.start(6, MUSIC, 1.5)


on_mouse_down_of = hidden_game.on_mouse_down_of
on_mouse_down_oc = hidden_game.on_mouse_down_oc
on_mouse_down_simple = hidden_game.on_mouse_down_simple
on_fade_event = hidden_game.on_fade_event


def on_use_object(name):
    api_game.play_anim(0, "fuse_box", "quest_anim", 0.4, 0)


def on_event(name, handle, code):
    hidden_game.on_event(name, handle, code)
    if code == 0 and name == "btn_help":
        api_game.play_sound(r"data\sound\q_click_object.ogg", 0)
