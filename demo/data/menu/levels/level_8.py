"""Level 8: a hidden-object parlour at dusk. Objects to find: teapot, candlestick, book, clock
(9 parts in all, some inside plate_cupboard, opened from the cupboard).
The snail sits on teapot_berry: click it away first.
Here a part taken up rustles."""
import api_game
import hidden_game

MUSIC = r"data\sound\level_b.ogg"


def on_create():
    hidden_game.start(8, MUSIC, 1.0)


on_mouse_down_of = hidden_game.on_mouse_down_of
on_mouse_down_oc = hidden_game.on_mouse_down_oc
on_mouse_down_simple = hidden_game.on_mouse_down_simple
on_fade_event = hidden_game.on_fade_event


def on_take_object(name):
    api_game.play_sound(r"data\sound\p_take.ogg", 0)


def on_event(name, handle, code):
    hidden_game.on_event(name, handle, code)
    if code == 0 and name == "btn_help":
        api_game.play_sound(r"data\sound\q_click_object.ogg", 0)
