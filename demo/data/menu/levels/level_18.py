"""Level 18: a hidden-object forest clearing by day. Objects to find: basket, birdcage, book, teapot, lantern, crown
(13 parts in all, some inside plate_cupboard, opened from the cupboard).
Here each part used makes the float_bowl bob."""
import api_game
import hidden_game

MUSIC = r"data\sound\level_b.ogg"


def on_create():
    hidden_game.start(18, MUSIC, 1.5)


on_mouse_down_of = hidden_game.on_mouse_down_of
on_mouse_down_oc = hidden_game.on_mouse_down_oc
on_mouse_down_simple = hidden_game.on_mouse_down_simple
on_fade_event = hidden_game.on_fade_event


def on_use_object(name):
    api_game.play_anim(0, "float_bowl", "quest_anim", 0.4, 0)


def on_event(name, handle, code):
    hidden_game.on_event(name, handle, code)
    if code == 0 and name == "btn_help":
        api_game.play_sound(r"data\sound\q_click_object.ogg", 0)
