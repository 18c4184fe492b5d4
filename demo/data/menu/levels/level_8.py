"""Level 8: 8 pieces under a pulsing lamp glow. A jigsaw has no hint
(the hint button stays hidden), so a hint click, should one come, only brings
a word of advice; a skip click sounds a low note."""
import api_game

MUSIC = r"data\sound\level_a.ogg"


def on_create():
    api_game.set_goal("goal_8")
    api_game.load_stream(MUSIC, 1)
    api_game.fade_music(r"data\sound\menu.ogg", 1, 2.0)
    api_game.fade_music(MUSIC, 0, 3.0)
    api_game.loop_anim(0, "corner_glow", "glow_evolution", 1.0, 0)
    api_game.enable_visibility(0, "corner_star", 0)
    api_game.fade_off(2.0, "intro")


def on_event(name, handle, code):
    if code != 0:
        return
    if name == "btn_help":
        api_game.set_goal("hint_none")
        api_game.play_sound(r"data\sound\q_click_object.ogg", 0)
    elif name == "btn_skip":
        api_game.play_sound(r"data\sound\miss_one.ogg", 0)
