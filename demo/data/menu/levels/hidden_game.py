"""The play shared by the demo's hidden-object levels. start() builds a
level's panel and click lists from its table in hidden_levels (made with the
level files); the callbacks keep which objects are complete and end the level
with api_game.game_win once every object, and every child game of the level,
is done.

A child game is attached on its opener's first click (attaching makes it the
level screen's active scene, so it cannot be attached in on_create), opened,
and closed when it is won; a won game is never opened again. A game with a
reward keeps one scene part hidden until it is won. A game without an end of
its own (TIMED) is a timed interlude: opening it plays a long animation on a
hidden node inside it, and the end of that animation (on_stop_anim) counts as
its win. A game listed under "optional_games" may be played for its own sake:
the level's win does not wait for it.

What is complete is also kept in the tutorial phase (bit i: object i, bit
16 + k: child game k), because the saved game keeps that number: after a
restore the next callback reads it back, so a level left half done can still
be won.

The level's own goal is told once the level has faded in (on_fade_event):
the level screen opens under the closing story slide, and a balloon opened in
on_create would show through the slide as it fades out.

Each time a child game opens, the balloon tells how that game is played (the
text "play_<game>"); while it is open, a newer goal of the level is only kept.
A game whose board comes in over its first seconds (SETTLE) tells it once the
board is in, so that the balloon's seconds are spent with the board to see;
the hook game likewise once its opening view has slid down the shaft.
When the game closes without a win (another game or a plate opened over it),
the level's goal comes back; after a win the level tells what follows, once
the game has faded out."""
import api_game
import game_1
import hidden_levels

GAME_BIT = 1 << 16
CLICK = r"data\sound\q_click_object.ogg"
RIGHT = r"data\sound\p_right.ogg"

# Games without an end of their own: game -> (timer node inside it, seconds).
TIMED = {"loc_11_2": ("collect_timer", 30.0)}
TIMER_ANIM = "quest_anim"
# The instruction of child game <game> is the text PLAY + <game>.
PLAY = "play_"
# Games whose board comes in after they open: game -> (hidden node inside it,
# seconds). The inlays' chutes fill from under their caps at 100 pixels a
# second, the first piece falling some 460 to the chute's foot; the hook
# game's view opens on the catch and slides down the shaft for 3 s after
# its 0.4 s fade-in. The instruction waits for the end of an animation of
# that length on the node (a click closes the balloon at any time, as always).
SETTLE = {"loc_15_2": ("inlay_settle", 4.8), "loc_7_2": ("inlay_settle", 4.8), "loc_17_2": ("hook_settle", 3.4)}

# goal: the level's goal text key now; open: the child game whose
# instruction the balloon tells, or None.
# closing: the won game whose closing fade runs; reward_due: its reward is
# told when that fade ends.
_state = {"level": 0, "table": None, "done": 0, "won": False, "told": False, "goal": None, "open": None,
          "closing": None, "reward_due": False}


def _tell(key):
    """The level's goal; the intro's goal is not told after it. While a child
    game is open the balloon keeps the game's instruction: the goal waits."""
    _state["told"] = True
    _state["goal"] = key
    if not _state["open"]:
        api_game.set_goal(key)


def _level_goal():
    return _state["goal"] or "goal_%d" % _state["level"]


def _table():
    return _state["table"] or {"objects": [], "games": []}


def _bit_of(main):
    for index, entry in enumerate(_table()["objects"]):
        if entry[0] == main:
            return 1 << index
    return 0


def _needed():
    table = _table()
    need = (1 << len(table["objects"])) - 1
    for index in range(len(table["games"])):
        if index not in table.get("optional_games", []):
            need |= GAME_BIT << index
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
        # Every object is whole: the goal names the first game still to win.
        for index, game in enumerate(_table()["games"]):
            if index in _table().get("optional_games", []):
                continue
            if not _state["done"] & (GAME_BIT << index):
                _tell("ho_" + game[2])
                break
    else:
        _tell("ho_left_%d" % min(_left(), 5))


def start(level, music, intro=1.0):
    """The whole set-up of a level's on_create; the goal follows the fade-in."""
    table = hidden_levels.LEVELS[level]
    _state.update(level=level, table=table, done=0, won=False, told=False, goal=None, open=None, closing=None,
                  reward_due=False)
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


def on_fade_event(kind, name):
    """The fade-in is over and the slide is gone: the owl tells the goal,
    unless something the player did has already given it a newer one."""
    if kind == 0 and name == "intro" and not _state["told"]:
        _tell("goal_%d" % _state["level"])


def on_mouse_down_of(name, handle, state):
    if state == 3:
        _mark(_bit_of(name))


def _game_of(name, field):
    """The index of the child game whose opener (field 0) or game (field 2) is name."""
    for index, game in enumerate(_table()["games"]):
        if game[field] == name:
            return index
    return -1


def on_mouse_down_oc(name, handle):
    index = _game_of(name, 0)
    if index >= 0:
        opener, path, game, reward = _table()["games"][index]
        _sync()
        if _state["done"] & (GAME_BIT << index):
            return
        # A saved game does not keep an attached game, so it may come again.
        if not api_game.get_child(0, game):
            api_game.attach_game(path)
        api_game.activate_game(game, 1)
        _opened(game)
    elif name in _table().get("puzzles", []):
        api_game.play_anim(0, name, "quest_anim", 0.4, 0)
        api_game.play_sound(RIGHT, 0)


def game_won(index):
    """Child game index is won: closed, its reward shown, its bit marked."""
    opener, path, game, reward = _table()["games"][index]
    _sync()
    if _state["done"] & (GAME_BIT << index):
        return
    # Closed by its win: what follows is the level's to tell, not a return
    # to the goal that stood before the game opened.
    if _state["open"] == game:
        _state["open"] = None
    # The reward is told once the game has gone (11004): told now, its
    # balloon would show over the game's closing fade. A game without a
    # closing animation is gone before activate_game returns.
    _state["closing"] = game
    api_game.activate_game(game, 0)
    # A won opener no longer shows the puzzle cursor.
    game_1.remove_object_puzzle(0, opener)
    if reward:
        game_1.show_object(reward, "quest_anim", 0.4, 0, 0)
        api_game.play_sound(RIGHT, 0)
    _mark(GAME_BIT << index)
    if reward and not _state["won"]:
        if _state["closing"] == game:
            _state["reward_due"] = True
        else:
            _tell("ho_game_reward")


def on_stop_anim(name, anim, handle, track):
    """A timed game's timer ran out: the game counts as won. A settling
    game's board is in: the balloon tells how it is played, while it is open."""
    for index, game in enumerate(_table()["games"]):
        if game[2] in TIMED and TIMED[game[2]][0] == name:
            game_won(index)
    for game, (node, seconds) in SETTLE.items():
        if node == name and _state["open"] == game:
            api_game.set_goal(PLAY + game)


def on_mouse_down_simple(name, handle):
    api_game.play_anim(0, name, "quest_anim", 0.5, 1)
    api_game.play_sound(CLICK, 0)
    for sprite, highlight, reveals in _table().get("simple", []):
        if sprite == name and reveals:
            game_1.show_object(reveals, "quest_anim", 0.4, 0, 0)


def _opened(game):
    """Child game game is open: the balloon tells how it is played, at once or,
    for a settling game, once its board is in. A timed game's timer starts
    (again, when a saved game brings it back open: its 30 s run anew)."""
    _state["open"] = game
    if game in TIMED:
        timer, seconds = TIMED[game]
        api_game.play_anim(api_game.get_child(0, game), timer, TIMER_ANIM, seconds, 0)
    if game in SETTLE:
        node, seconds = SETTLE[game]
        api_game.play_anim(api_game.get_child(0, game), node, TIMER_ANIM, seconds, 0)
    else:
        api_game.set_goal(PLAY + game)


def on_event(name, handle, code):
    """Object done (10101, "<main>_OF"), a child game opened (11003), won
    (11000) or closed (11004). A game opens from its opener's click, and also
    when a saved game is restored with it open: then nothing was clicked, and
    its instruction is told here."""
    if code == 10101 and name.endswith("_OF"):
        _mark(_bit_of(name[:-3]))
    if code == 11003 and name != _state["open"]:
        index = _game_of(name, 2)
        _sync()
        if index >= 0 and not _state["done"] & (GAME_BIT << index):
            _opened(name)
    if code == 11000:
        index = _game_of(name, 2)
        if index >= 0:
            game_won(index)
    if code == 11004 and name == _state["closing"]:
        _state["closing"] = None
        if _state["reward_due"]:
            _state["reward_due"] = False
            if not _state["won"]:
                _tell("ho_game_reward")
    if code == 11004 and name == _state["open"]:
        # Closed without a win: the level's goal comes back.
        _state["open"] = None
        api_game.set_goal(_level_goal())
