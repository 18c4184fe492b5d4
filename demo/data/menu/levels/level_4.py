"""Level 4: 6 pieces; the goals button switches the lamp in the
corner on and off, and the lamp's glow gets quieter as the music fades in."""
import api_game

MUSIC = r"data\sound\level_a.ogg"


def on_create():
    api_game.set_goal("goal_4")
    api_game.load_stream(MUSIC, 1)
    api_game.fade_music(r"data\sound\menu.ogg", 1, 2.0)
    api_game.fade_music(MUSIC, 0, 3.0)
    api_game.set_local_vol(MUSIC, 0.8)
    api_game.fade_off(1.5, "intro")


lamp_on = True


def on_fade_event(kind, name):
    if kind == 0 and name == "intro":
        api_game.loop_anim(0, "corner_glow", "glow_evolution", 5.0, 1)


def on_event(name, handle, code):
    global lamp_on
    if code == 0 and name == "btn_goals":
        lamp_on = not lamp_on
        api_game.enable_visibility(0, "corner_glow", 1 if lamp_on else 0)
        api_game.play_sound(r"data\sound\btn_clk.ogg", 0)
