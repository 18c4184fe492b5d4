"""Level 15: a hidden-object garden on an autumn afternoon. Objects to find: teapot, vase, basket, birdcage, globe
(12 parts in all).
The butterfly sits on teapot_pearl: click it away first. The mosaic box opens the inlay puzzle
(loc_15_2): once every cell of its tray has jumped out it is won and shows the reward part; the owl
tells how it is played once its chute has filled.
Here the mosaic box pops up once the scene has faded in."""
import api_game
import hidden_game

MUSIC = r"data\sound\level_a.ogg"


def on_create():
    hidden_game.start(15, MUSIC, 0.8)


on_mouse_down_of = hidden_game.on_mouse_down_of
on_mouse_down_oc = hidden_game.on_mouse_down_oc
on_mouse_down_simple = hidden_game.on_mouse_down_simple
on_stop_anim = hidden_game.on_stop_anim


def on_fade_event(kind, name):
    hidden_game.on_fade_event(kind, name)
    if kind == 0 and name == "intro":
        api_game.play_anim(0, "inlay_box", "quest_anim", 0.6, 0)


def on_event(name, handle, code):
    hidden_game.on_event(name, handle, code)
    if code == 0 and name == "btn_help":
        api_game.play_sound(r"data\sound\q_click_object.ogg", 0)
