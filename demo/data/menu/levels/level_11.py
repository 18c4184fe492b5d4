"""Level 11: a hidden-object workshop at night. Objects to find: clock, hourglass, candlestick, lantern, chest
(9 parts in all, some inside plate_cupboard and plate_coffer, opened from the cupboard and coffer).
The marble box opens a sorting interlude (the collect game loc_11_2) that ends after half a minute and
reveals the last part; it pops up once the scene has faded in."""
import api_game
import hidden_game

MUSIC = r"data\sound\level_a.ogg"


def on_create():
    hidden_game.start(11, MUSIC, 0.8)


on_mouse_down_of = hidden_game.on_mouse_down_of
on_mouse_down_oc = hidden_game.on_mouse_down_oc
on_mouse_down_simple = hidden_game.on_mouse_down_simple
on_stop_anim = hidden_game.on_stop_anim


def on_fade_event(kind, name):
    hidden_game.on_fade_event(kind, name)
    if kind == 0 and name == "intro":
        api_game.play_anim(0, "marble_box", "quest_anim", 0.6, 0)


def on_event(name, handle, code):
    hidden_game.on_event(name, handle, code)
    if code == 0 and name == "btn_help":
        api_game.play_sound(r"data\sound\q_click_object.ogg", 0)
