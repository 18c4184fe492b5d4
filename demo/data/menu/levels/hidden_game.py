"""The play shared by the demo's hidden-object levels. start() builds a
level's panel and click lists from its table in hidden_levels (made with the
level files); the callbacks keep which objects are complete and end the level
with api_game.game_win once every object, and the level's jigsaw when it has
one, is done.

What is complete is also kept in the tutorial phase (bit i: object i, bit 16:
the jigsaw), because the saved game keeps that number: after a restore the
next callback reads it back, so a level left half done can still be won."""
import api_game
import game_1
import hidden_levels

JIGSAW_BIT = 1 << 16
CLICK = r"data\sound\q_click_object.ogg"
RIGHT = r"data\sound\p_right.ogg"

_state = {"level": 0, "table": None, "done": 0, "won": False}


def _table():
    return _state["table"] or {"objects": [], "jigsaw": None}


def _bit_of(main):
    for index, entry in enumerate(_table()["objects"]):
        if entry[0] == main:
            return 1 << index
    return 0


def _needed():
    table = _table()
    need = (1 << len(table["objects"])) - 1
    if table["jigsaw"]:
        need |= JIGSAW_BIT
    return need


def _left():
    """Objects not yet complete."""
    done = _state["done"]
    return sum(1 for index in range(len(_table()["objects"])) if not done & (1 << index))


def _sync():
    _state["done"] |= api_game.get_tutorial_phase() or 0


def _mark(bit):
    _sync()
    if not bit or _state["done"] & bit:
        return
    _state["done"] |= bit
    api_game.set_tutorial_phase(_state["done"])
    need = _needed()
    if _state["done"] & need == need:
        if not _state["won"]:
            _state["won"] = True
            api_game.game_win()
    elif _left() == 0:
        api_game.set_goal("ho_jigsaw")
    else:
        api_game.set_goal("ho_left_%d" % min(_left(), 5))


def start(level, music, intro=1.0):
    """The whole set-up of a level's on_create, after its goal is set."""
    table = hidden_levels.LEVELS[level]
    _state.update(level=level, table=table, done=0, won=False)
    api_game.load_stream(music, 1)
    api_game.fade_music(r"data\sound\menu.ogg", 1, 2.0)
    api_game.fade_music(music, 0, 3.0)
    for plate in table["plates"]:
        api_game.enable_visibility(0, plate, 0)
        api_game.enable_update(0, plate, 0)
    for part in table["hidden"]:
        api_game.enable_visibility(0, part, 0)
    game_1.set_path_small_icon(table["icons"])
    for main, menu, parts, angle, dx, dy, sound in table["objects"]:
        blank = ("",) * (8 - len(parts))
        names = tuple(part[0] for part in parts) + blank
        icons = tuple(part[1] for part in parts) + blank
        carried = tuple(part[2] for part in parts) + blank
        game_1.add_of(main, menu, icons, carried, names, angle, dx, dy)
        game_1.set_state_of(main, 1)
        if sound:
            game_1.set_collect_sound(main, sound)
    for sprite, icon, plate in table["clickables"]:
        game_1.add_oc(sprite, icon, plate)
    for sprite in table["puzzles"]:
        # Puzzle targets answer a click too: they are clickable, without an icon.
        game_1.add_oc(sprite, "", "")
        game_1.add_object_puzzle(0, sprite)
    for sprite, highlight, reveals in table["simple"]:
        game_1.add_object_check(0, sprite, highlight)
    api_game.set_tutorial_phase(0)
    api_game.fade_off(intro, "intro")


def on_mouse_down_of(name, handle, state):
    if state == 3:
        _mark(_bit_of(name))


def on_mouse_down_oc(name, handle):
    jigsaw = _table()["jigsaw"]
    if jigsaw and name == jigsaw[0]:
        _sync()
        if _state["done"] & JIGSAW_BIT:
            return
        # Attached on the first click (attaching makes it the level screen's
        # active scene); a saved game does not keep it, so it may come again.
        if not api_game.get_child(0, jigsaw[2]):
            api_game.attach_game(jigsaw[1])
        api_game.activate_game(jigsaw[2], 1)
    elif name in _table().get("puzzles", []):
        api_game.play_anim(0, name, "quest_anim", 0.4, 0)
        api_game.play_sound(RIGHT, 0)


def on_mouse_down_simple(name, handle):
    api_game.play_anim(0, name, "quest_anim", 0.5, 1)
    api_game.play_sound(CLICK, 0)
    for sprite, highlight, reveals in _table().get("simple", []):
        if sprite == name and reveals:
            game_1.show_object(reveals, "quest_anim", 0.4, 0, 0)


def on_event(name, handle, code):
    """Object done (10101, "<main>_OF") and the jigsaw won (11000)."""
    if code == 10101 and name.endswith("_OF"):
        _mark(_bit_of(name[:-3]))
    jigsaw = _table()["jigsaw"]
    if code == 11000 and jigsaw and name == jigsaw[2]:
        api_game.activate_game(jigsaw[2], 0)
        _mark(JIGSAW_BIT)
