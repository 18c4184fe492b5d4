"""Level 10: a hidden-object shore at dusk. Objects to find: chest, lantern, globe, basket
(8 parts in all).
The ladybird sits on chest_pearl: click it away first.
The spring_toy opens the jumping game loc_10_2 (attached on the first click);
winning it shows basket_berry. Here each part used makes the spring_toy bob."""
import api_game
import hidden_game

MUSIC = r"data\sound\level_b.ogg"


def on_create():
    hidden_game.start(10, MUSIC, 1.5)


on_mouse_down_of = hidden_game.on_mouse_down_of
on_mouse_down_oc = hidden_game.on_mouse_down_oc
on_mouse_down_simple = hidden_game.on_mouse_down_simple
on_fade_event = hidden_game.on_fade_event


def on_use_object(name):
    api_game.play_anim(0, "spring_toy", "quest_anim", 0.4, 0)


def on_event(name, handle, code):
    hidden_game.on_event(name, handle, code)
    if code == 0 and name == "btn_help":
        api_game.play_sound(r"data\sound\q_click_object.ogg", 0)
