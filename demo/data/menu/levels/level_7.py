"""Level 7: a hidden-object forest clearing on an autumn afternoon. Objects to find: basket, book, lantern
(7 parts in all).
The gilt picture_frame opens the jigsaw jigsaw_7 and the mossy inlay_stone the inlay
puzzle loc_7_2, whose tutorial shows with its first stone (each attached on its
opener's first click); the inlay's win shows the reward part lantern_gem. The level is
won only after the objects, the jigsaw and the inlay.
Here both openers pop up once the scene has faded in; the owl tells how the inlay is played once
its chute has filled."""
import api_game
import hidden_game

MUSIC = r"data\sound\level_a.ogg"


def on_create():
    hidden_game.start(7, MUSIC, 0.8)


on_mouse_down_of = hidden_game.on_mouse_down_of
on_mouse_down_oc = hidden_game.on_mouse_down_oc
on_mouse_down_simple = hidden_game.on_mouse_down_simple
on_stop_anim = hidden_game.on_stop_anim


def on_fade_event(kind, name):
    hidden_game.on_fade_event(kind, name)
    if kind == 0 and name == "intro":
        api_game.play_anim(0, "picture_frame", "quest_anim", 0.6, 0)
        api_game.play_anim(0, "inlay_stone", "quest_anim", 0.6, 0)


def on_event(name, handle, code):
    hidden_game.on_event(name, handle, code)
    if code == 0 and name == "btn_help":
        api_game.play_sound(r"data\sound\q_click_object.ogg", 0)
