"""Level 1: the first jigsaw, four pieces, with a tutorial: the goals button
steps through three tips, and the corner star points at the board once the
level has faded in."""
import api_game

MUSIC = r"data\sound\level_b.ogg"


def on_create():
    api_game.load_stream(MUSIC, 1)
    api_game.fade_music(r"data\sound\menu.ogg", 1, 2.0)
    api_game.fade_music(MUSIC, 0, 3.0)
    api_game.set_tutorial_phase(0)
    api_game.enable_visibility(0, "corner_star", 0)
    api_game.enable_visibility(0, "corner_glow", 0)
    api_game.fade_off(1.5, "intro")


TIPS = ["tutorial_1", "tutorial_2", "tutorial_3"]


def on_fade_event(kind, name):
    if kind == 0 and name == "intro":
        # Told after the fade-in, once the story slide over the level has gone.
        api_game.set_goal("goal_1")
        api_game.play_anim(0, "corner_star", "quest_anim", 0.8, 0)


def on_stop_anim(name, anim, handle, track):
    if name == "corner_star" and anim == "quest_anim":
        api_game.loop_anim(0, "corner_star", "glow_evolution", 5.0, 1)


def on_event(name, handle, code):
    if code != 0:
        return
    if name == "btn_goals":
        phase = api_game.get_tutorial_phase() or 0
        if phase < len(TIPS):
            api_game.set_goal(TIPS[phase])
            api_game.set_tutorial_phase(phase + 1)
            api_game.play_sound(r"data\sound\q_open_menu.ogg", 0)
    elif name == "btn_skip":
        api_game.play_sound(r"data\sound\q_collect_main_object.ogg", 0)
