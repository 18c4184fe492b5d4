"""Level 14: 12 pieces; the module counts the clicks on the level screen's
buttons and at the third one cheers with a star that pops up and fades away,
and wakes the lamp glow, which stood still until then."""
import api_game

MUSIC = r"data\sound\level_a.ogg"


def on_create():
    api_game.load_stream(MUSIC, 1)
    api_game.fade_music(r"data\sound\menu.ogg", 1, 2.0)
    api_game.fade_music(MUSIC, 0, 3.0)
    api_game.enable_visibility(0, "corner_star", 0)
    api_game.enable_update(0, "corner_glow", 0)
    api_game.fade_off(2.0, "intro")


clicks = 0


def on_fade_event(kind, name):
    if kind == 0 and name == "intro" and not clicks:
        # Told after the fade-in, once the story slide over the level has gone.
        api_game.set_goal("goal_14")


def on_event(name, handle, code):
    global clicks
    if code != 0:
        return
    clicks += 1
    if name == "btn_help":
        api_game.set_goal("hint_sky")
    if clicks == 3:
        api_game.play_anim(0, "corner_star", "quest_anim", 0.5, 0)
        api_game.enable_update(0, "corner_glow", 1)


def on_stop_anim(name, anim, handle, track):
    if name == "corner_star" and track == 0:
        api_game.play_anim(0, "corner_star", "quest_anim", 0.8, 1)
