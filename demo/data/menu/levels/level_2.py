"""Level 2: 6 pieces; a star pops up in the board's corner after the
fade-in and keeps turning; the goals button sets it turning the other way."""
import api_game

MUSIC = r"data\sound\level_a.ogg"


def on_create():
    api_game.load_stream(MUSIC, 1)
    api_game.fade_music(r"data\sound\menu.ogg", 1, 2.0)
    api_game.fade_music(MUSIC, 0, 3.0)
    api_game.enable_visibility(0, "corner_star", 0)
    api_game.fade_off(2.0, "intro")


def on_fade_event(kind, name):
    if kind == 0 and name == "intro":
        # Told after the fade-in, once the story slide over the level has gone.
        api_game.set_goal("goal_2")
    if kind == 0:
        api_game.play_anim(0, "corner_star", "quest_anim", 0.6, 0)


def on_stop_anim(name, anim, handle, track):
    if name == "corner_star" and anim == "quest_anim" and track == 0:
        api_game.loop_anim(0, "corner_star", "glow_evolution", 5.0, 1)


def on_event(name, handle, code):
    if code == 0 and name == "btn_goals":
        api_game.loop_anim(0, "corner_star", "glow_evolution", 5.0, 2)
