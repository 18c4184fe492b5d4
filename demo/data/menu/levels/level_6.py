"""Level 6: 9 pieces; the star is reached through its handle, which
the module keeps from get_child (0 when the level file lacks it); a hint
click would stop its turning and play its disappearing act."""
import api_game

MUSIC = r"data\sound\level_a.ogg"


def on_create():
    api_game.set_goal("goal_6")
    api_game.load_stream(MUSIC, 1)
    api_game.fade_music(r"data\sound\menu.ogg", 1, 2.0)
    api_game.fade_music(MUSIC, 0, 3.0)
    global star
    star = api_game.get_child(0, "corner_star")
    api_game.fade_off(1.0, "intro")


star = 0


def on_fade_event(kind, name):
    if kind == 0 and star:
        api_game.loop_anim(0, "corner_star", "glow_evolution", 8.0, 2)


def on_event(name, handle, code):
    if code == 0 and name == "btn_help" and star:
        api_game.stop_anim(0, "corner_star", 1.0)
        api_game.play_anim(0, "corner_star", "quest_anim", 1.0, 1)


def on_stop_anim(name, anim, handle, track):
    if name == "corner_star" and anim == "quest_anim" and track == 1:
        api_game.enable_visibility(0, "corner_star", 0)
