"""Checks the demo's level modules: each data/menu/levels/level_N.py (N 1..20)
compiles as Python 3, imports nothing but api_game, game_1 and the shared
hidden_game, sets its own goal once the level has faded in (not in on_create:
the level opens under the closing story slide, where the goal balloon would
show through), names only text keys of
demo/src/texts.txt, sounds and images that exist and objects its level file
has; and its callbacks, driven with the events a level sees, call api_game and
game_1 only with the argument types their functions parse. A hidden-object
level (root q_game) must build its panel, make every object findable, and call
game_win exactly when its last object is done (and every child game it
attaches is won, each then closed), also when what was done comes back from a
saved game. A game listed under a level's "optional_games" is won without
changing the level's win. Each shooting gallery's own module (loc_N_M.py
beside a "morhun_game" scene) imports only game_2 and registers sprites of
its scene with the formats game_2 parses.

Usage: check_level_modules.py DEMO_FOLDER. Exit status 0 when every check holds."""
import ast
import os
import re
import sys
import types

# api_game's functions and their argument formats (i int, s str, f float).
FORMATS = {
    "enable_update": "isi", "enable_visibility": "isi", "play_anim": "issfi", "loop_anim": "issfi",
    "stop_anim": "isf", "attach_game": "s", "activate_game": "si", "game_win": "", "fade_off": "fs",
    "fade_on": "fs", "get_child": "is", "load_stream": "si", "play_sound": "si", "fade_music": "sif",
    "set_local_vol": "sf", "set_goal": "s", "set_tutorial_phase": "i", "get_tutorial_phase": "",
}
# game_1's functions and their formats ("(8s)" is a tuple of eight strings).
GAME_1_FORMATS = {
    "add_of": "ss(ssssssss)(ssssssss)(ssssssss)fff", "set_state_of": "si", "add_oc": "sss", "remove_oc": "s",
    "show_object": "ssfii", "set_path_small_icon": "s", "set_collect_sound": "ss", "add_object_check": "iss",
    "remove_object_check": "is", "add_object_puzzle": "is", "remove_object_puzzle": "is",
}
# game_2's functions (the shooting galleries' modules) and their formats.
GAME_2_FORMATS = {"init_object": "ssifi", "cnt_collect": "i", "cnt_simult": "i"}
ANIMATIONS = {"hero_anim", "glow_evolution", "eye_blink", "quest_anim", "menu_show", "menu_hide"}
# Modules a level module may import; hidden_game may import hidden_levels too.
ALLOWED_IMPORTS = {"api_game", "game_1", "hidden_game"}


class Failure(Exception):
    pass


def split_format(fmt):
    """The format's items: "i", "s", "f" or a tuple's inner format."""
    items, i = [], 0
    while i < len(fmt):
        if fmt[i] == "(":
            end = fmt.index(")", i)
            items.append(fmt[i + 1:end])
            i = end + 1
        else:
            items.append(fmt[i])
            i += 1
    return items


def check_args(name, args, fmt):
    items = split_format(fmt)
    if len(args) != len(items):
        raise Failure(f"{name}{args}: takes {len(items)} arguments")
    for arg, kind in zip(args, items):
        if len(kind) > 1:
            if not isinstance(arg, tuple) or len(arg) != len(kind) or not all(isinstance(a, str) for a in arg):
                raise Failure(f"{name}: {arg!r} is not a tuple of {len(kind)} strings")
            continue
        ok = {"i": isinstance(arg, int) and not isinstance(arg, bool),
              "s": isinstance(arg, str),
              "f": isinstance(arg, (int, float)) and not isinstance(arg, bool)}[kind]
        if not ok:
            raise Failure(f"{name}{args}: {arg!r} is not of kind {kind}")


def data_file(demo, path):
    return os.path.isfile(os.path.join(demo, *path.split("\\")))


def fake_game_1(level, demo, tree, calls):
    """Stands in for game_1: checks formats and that every name is in the level."""
    module = types.ModuleType("game_1")
    direct, below, games = tree

    def make(name, fmt):
        def call(*args):
            check_args(name, args, fmt)
            calls.append((name,) + args)
            if name == "add_of":
                main, menu, icons, carried, parts = args[:5]
                if main not in direct:
                    raise Failure(f"add_of: {main} is not a direct child of the game")
                count = sum(1 for icon in icons if icon)
                if not 1 <= count <= 8:
                    raise Failure(f"add_of {main}: {count} parts")
                for image in (menu,) + icons[:count] + carried[:count]:
                    if not data_file(demo, image):
                        raise Failure(f"add_of {main}: no image {image}")
                for part in parts[:count]:
                    if part not in below:
                        raise Failure(f"add_of {main}: no part {part} in loc_{level}_1.xml")
            if name in ("set_state_of", "set_collect_sound", "remove_oc", "show_object") and args[0] not in direct:
                raise Failure(f"{name}: {args[0]} is not a direct child of the game")
            if name == "set_collect_sound" and not data_file(demo, args[1]):
                raise Failure(f"set_collect_sound: no sound {args[1]}")
            if name == "add_oc":
                if args[0] not in direct or (args[1] and not data_file(demo, args[1])) or (args[2] and args[2] not in games):
                    raise Failure(f"add_oc{args}: a name the level does not have")
            if name in ("add_object_check", "add_object_puzzle", "remove_object_check", "remove_object_puzzle"):
                if args[0] != 0 or args[1] not in direct or (name == "add_object_check" and args[2] and args[2] not in direct):
                    raise Failure(f"{name}{args}: a name the game does not have")
            if name == "show_object" and args[1] not in ANIMATIONS:
                raise Failure(f"show_object: no animation {args[1]}")
            return None
        return call

    for name, fmt in GAME_1_FORMATS.items():
        setattr(module, name, make(name, fmt))
    return module


def level_tree(xml):
    """(direct children of the root, every name below it, direct child games)."""
    import xml.etree.ElementTree as ET
    root = ET.fromstring(xml.encode("utf-8"))
    def name(node):
        return (node.text or "").strip()
    direct = {name(child) for child in root}
    below = {name(node) for node in root.iter() if node is not root}
    games = {name(child) for child in root if child.tag in ("plate_game", "puzzle_game", "q_game")}
    return root.tag, direct, below, games


def fake_api(level, texts, demo, children, calls, state):
    module = types.ModuleType("api_game")

    def make(name, fmt):
        def call(*args):
            check_args(name, args, fmt)
            calls.append((name,) + args)
            if name == "set_goal" and args[0] not in texts:
                raise Failure(f"set_goal: no text key {args[0]}")
            if name in ("load_stream", "play_sound", "fade_music", "set_local_vol"):
                path = os.path.join(demo, *args[0].split("\\"))
                if not os.path.isfile(path):
                    raise Failure(f"{name}: no sound {args[0]}")
            if name in ("enable_update", "enable_visibility", "play_anim", "loop_anim", "stop_anim"):
                if args[0] == 0 and args[1] not in children:
                    raise Failure(f"{name}: loc_{level}_1.xml has no child {args[1]}")
            if name in ("play_anim", "loop_anim") and args[2] not in ANIMATIONS:
                raise Failure(f"{name}: no animation {args[2]}")
            if name == "set_tutorial_phase":
                state["phase"] = args[0]
            if name == "get_tutorial_phase":
                return state["phase"]
            if name == "get_child":
                if args[1] in state.get("attached", set()):
                    return 2000
                return 1000 + sorted(children).index(args[1]) if args[1] in children else 0
            if name == "attach_game":
                if not data_file(demo, args[0] + ".xml"):
                    raise Failure(f"attach_game: no file {args[0]}.xml")
                state.setdefault("attached", set()).add(os.path.basename(args[0].replace("\\", "/")))
            return None
        return call

    for name, fmt in FORMATS.items():
        setattr(module, name, make(name, fmt))
    return module


def check_imports(tree, allowed, path):
    for node in ast.walk(tree):
        if isinstance(node, ast.ImportFrom):
            raise Failure(f"{path}: imports with from")
        if isinstance(node, ast.Import):
            for alias in node.names:
                if alias.name not in allowed:
                    raise Failure(f"{path}: imports {alias.name}")
        if isinstance(node, ast.Attribute) and isinstance(node.value, ast.Name):
            table = {"api_game": FORMATS, "game_1": GAME_1_FORMATS, "game_2": GAME_2_FORMATS}.get(node.value.id)
            if table is not None and node.attr not in table:
                raise Failure(f"{path}: {node.value.id} has no {node.attr}")


def load_module(folder, level, api, game_1):
    """The level module run afresh over the stand-ins, with a fresh hidden_game."""
    for name in ("hidden_game", "hidden_levels"):
        sys.modules.pop(name, None)
    sys.modules["api_game"] = api
    sys.modules["game_1"] = game_1
    path = os.path.join(folder, f"level_{level}.py")
    namespace = {"__name__": f"level_{level}"}
    exec(compile(open(path, encoding="utf-8").read(), path, "exec"), namespace)
    return namespace


def count(calls, name, *args):
    return sum(1 for c in calls if c[0] == name and c[1:1 + len(args)] == args)


def play_hidden_object_level(demo, folder, level, texts, tree, run):
    """Clicks through a hidden-object level's callbacks: every object done, then
    every child game won; then again from a restored saved game."""
    direct, below, games = tree
    calls, state = [], {"phase": 0}
    namespace = run(calls, state)
    namespace["on_create"]()
    mains = [c[1] for c in calls if c[0] == "add_of"]
    if not 3 <= len(mains) <= 6:
        raise Failure(f"{len(mains)} objects to find")
    for main in mains:
        if count(calls, "set_state_of", main, 1) != 1:
            raise Failure(f"{main} is never made findable")
    paths = [c[1] for c in calls if c[0] == "set_path_small_icon"]
    if not paths:
        raise Failure("no panel icons (set_path_small_icon)")
    for slot in range(1, len(mains) + 1):
        if not data_file(demo, f"{paths[-1]}i{slot}.gif"):
            raise Failure(f"no panel icon {paths[-1]}i{slot}.gif")
    for game in games:
        if count(calls, "enable_visibility", 0, game, 0) != 1:
            raise Failure(f"{game} is not hidden at start")
    if not any(c[0] == "add_object_check" and c[3] for c in calls):
        raise Failure("no simple object with a highlight")
    if not any(c[0] == "add_object_puzzle" for c in calls) or not any(c[0] == "add_oc" for c in calls):
        raise Failure("no puzzle target or clickable object")
    parts = [name for c in calls if c[0] == "add_of" for name in c[5] if name]
    for sprite in [c[2] for c in calls if c[0] == "add_object_check"]:
        namespace["on_mouse_down_simple"](sprite, 11)
    for name in ("on_take_object", "on_drop_object", "on_use_object"):
        if name in namespace:
            namespace[name](parts[0])
    import hidden_levels
    table = hidden_levels.LEVELS[level]
    optional = {table["games"][i][2] for i in table.get("optional_games", [])}
    opened_games, timers = [], {}

    def win(game):
        if game in timers:
            _, handle, node, anim, seconds, track = timers[game]
            namespace["on_stop_anim"](node, anim, handle, track)
        else:
            namespace["on_event"](game, 30, 11000)

    for sprite in [c[1] for c in calls if c[0] == "add_oc"]:
        before = len(calls)
        namespace["on_mouse_down_oc"](sprite, 12)
        attached = [c for c in calls[before:] if c[0] == "attach_game"]
        opened = [c for c in calls[before:] if c[0] == "activate_game" and c[2] == 1]
        if attached:
            if not opened:
                raise Failure(f"{sprite} attaches a game it does not open")
            opened_games.append(opened[0][1])
            told = [c[1] for c in calls[before:] if c[0] == "set_goal"]
            # A game without an end of its own (a timed interlude) plays a
            # timer on a node of its own file; the timer's end is its win. A
            # game whose board comes in first plays one before it tells how
            # it is played: its end tells it.
            timer = [c for c in calls[before:] if c[0] == "play_anim" and c[1] != 0]
            if timer:
                path = os.path.join(demo, *(attached[0][1] + ".xml").split("\\"))
                if timer[0][2] not in level_tree(open(path, encoding="utf-8").read())[1]:
                    raise Failure(f"{opened[0][1]}: no timer node {timer[0][2]} in its file")
                if "on_stop_anim" not in namespace:
                    raise Failure(f"{opened[0][1]} has a timer but the level has no on_stop_anim")
                if f"play_{opened[0][1]}" in told:
                    timers[opened[0][1]] = timer[0]
                else:
                    _, handle, node, anim, seconds, track = timer[0]
                    settled = len(calls)
                    namespace["on_stop_anim"](node, anim, handle, track)
                    told = [c[1] for c in calls[settled:] if c[0] == "set_goal"]
                    if count(calls[settled:], "game_win"):
                        raise Failure(f"{opened[0][1]}: the end of its board's coming in wins the level")
            if f"play_{opened[0][1]}" not in told:
                raise Failure(f"opening {opened[0][1]} does not tell play_{opened[0][1]}")
            # A second click on the opener opens it again and attaches nothing more.
            before = len(calls)
            namespace["on_mouse_down_oc"](sprite, 12)
            if any(c[0] == "attach_game" for c in calls[before:]):
                raise Failure(f"{sprite} attaches its game twice")
            # Closed unwon (a plate opened over it): the level's goal comes back.
            before = len(calls)
            namespace["on_event"](opened[0][1], 30, 11004)
            told = [c[1] for c in calls[before:] if c[0] == "set_goal"]
            if told != [f"goal_{level}"]:
                raise Failure(f"{opened[0][1]} closed unwon tells {told}, not goal_{level}")
            namespace["on_mouse_down_oc"](sprite, 12)
    # Games the level's win does not wait for are won first: they change no win.
    needed_games = [game for game in opened_games if game not in optional]
    for index, main in enumerate(mains):
        namespace["on_mouse_down_of"](main, 20 + index, 2)
        if count(calls, "game_win"):
            raise Failure(f"won when {main} was only found")
        last = index == len(mains) - 1
        if last and not needed_games:
            saved_phase = state["phase"]
        namespace["on_mouse_down_of"](main, 20 + index, 3)
        namespace["on_event"](main + "_OF", 20 + index, 10101)
        wins = count(calls, "game_win")
        if wins != (1 if last and not needed_games else 0):
            raise Failure(f"game_win called {wins} times after {main} was done")
    for game in [g for g in opened_games if g in optional] + needed_games:
        last = bool(needed_games) and game == needed_games[-1]
        if last:
            saved_phase = state["phase"]
        wins_before = count(calls, "game_win")
        win(game)
        if count(calls, "activate_game", game, 0) != 1:
            raise Failure(f"the won {game} is not closed")
        before = len(calls)
        namespace["on_event"](game, 30, 11004)
        if any(c[0] == "set_goal" for c in calls[before:]):
            raise Failure(f"the close of the won {game} tells a goal again")
        expected = wins_before if game in optional else (1 if last else 0)
        if count(calls, "game_win") != expected:
            raise Failure(f"game_win called {count(calls, 'game_win')} times after {game} was won")
        # A won game is never opened again, and its win counts once.
        for sprite in [c[1] for c in calls if c[0] == "add_oc"]:
            before = len(calls)
            namespace["on_mouse_down_oc"](sprite, 12)
            if any(c[0] == "activate_game" and c[1] == game and c[2] == 1 for c in calls[before:]):
                raise Failure(f"the won {game} opens again")
        win(game)
        if count(calls, "activate_game", game, 0) != 1:
            raise Failure(f"the won {game} is closed twice")
    namespace["on_event"](f"level_{level}", 9, 11000)
    if count(calls, "game_win") != 1:
        raise Failure("game_win called more than once")

    # A saved game restores the tutorial phase after on_create: the level
    # goes on from there and is won by what is left.
    calls, state = [], {"phase": 0}
    namespace = run(calls, state)
    namespace["on_create"]()
    state["phase"] = saved_phase
    if needed_games:
        # A restored level runs its module afresh: its timer is known again
        # only from the table, so the one recorded above stands in for it.
        win(needed_games[-1])
    else:
        namespace["on_mouse_down_of"](mains[-1], 25, 3)
    if count(calls, "game_win") != 1:
        raise Failure("a level restored from a saved game cannot be won")


def check_gallery(demo, folder, name):
    """A shooting gallery's own module (name.py beside name.xml): imports only
    game_2, and its on_create registers sprites of the gallery on flights that
    the gallery animations hold, with a positive hit count."""
    import xml.etree.ElementTree as ET
    path = os.path.join(folder, f"{name}.py")
    source = open(path, encoding="utf-8").read()
    tree = ast.parse(source, path)
    check_imports(tree, {"game_2"}, path)
    root = ET.fromstring(open(os.path.join(folder, f"{name}.xml"), encoding="utf-8").read())
    sprites = {(child.text or "").strip() for child in root if child.tag == "sprite"}
    anim_path = os.path.join(demo, "data", "animation", "anim_morhon.xml")
    flights = {s.get("name") for s in ET.parse(anim_path).getroot().iter("sequence")}
    calls = []
    module = types.ModuleType("game_2")
    for function, fmt in GAME_2_FORMATS.items():
        def call(*args, _name=function, _fmt=fmt):
            check_args(_name, args, _fmt)
            calls.append((_name,) + args)
        setattr(module, function, call)
    sys.modules["game_2"] = module
    namespace = {"__name__": name}
    exec(compile(tree, path, "exec"), namespace)
    namespace["on_create"]()
    targets = [c for c in calls if c[0] == "init_object"]
    if not targets:
        raise Failure(f"{name}: registers no target")
    for _, sprite, flight, tracks, speed, kind in targets:
        if sprite not in sprites:
            raise Failure(f"{name}: {sprite} is no sprite of {name}.xml")
        if kind != 1 and (flight not in flights or tracks < 1 or speed <= 0):
            raise Failure(f"{name}: {sprite} flies {flight!r} on {tracks} tracks in {speed} s")
    collect = [c[1] for c in calls if c[0] == "cnt_collect"]
    if not collect or collect[-1] <= 0:
        raise Failure(f"{name}: no positive cnt_collect")
    if not any(c[0] == "cnt_simult" for c in calls):
        raise Failure(f"{name}: no cnt_simult")


def check(demo, level, texts):
    folder = os.path.join(demo, "data", "menu", "levels")
    path = os.path.join(folder, f"level_{level}.py")
    source = open(path, encoding="utf-8").read()
    tree = ast.parse(source, path)
    compile(tree, path, "exec")
    check_imports(tree, ALLOWED_IMPORTS, path)
    xml = open(os.path.join(folder, f"loc_{level}_1.xml"), encoding="utf-8").read()
    if not re.search(rf">level_{level}\s*\n", xml):
        raise Failure(f"loc_{level}_1.xml does not name the module")
    tag, direct, below, games = level_tree(xml)
    children = direct

    def run(calls, state):
        return load_module(folder, level, fake_api(level, texts, demo, children, calls, state),
                           fake_game_1(level, demo, (direct, below, games), calls))

    calls = []
    namespace = run(calls, {"phase": 0})
    if "on_create" not in namespace:
        raise Failure("no on_create")
    namespace["on_create"]()
    if any(c[0] == "set_goal" for c in calls):
        raise Failure("on_create sets a goal: its balloon opens over the closing slide")
    if not any(c[0] == "fade_off" and c[2] == "intro" for c in calls):
        raise Failure("on_create does not fade the level in")
    if "on_fade_event" not in namespace:
        raise Failure("no on_fade_event to tell the goal after the fade-in")
    namespace["on_fade_event"](0, "intro")
    if ("set_goal", f"goal_{level}") not in calls:
        raise Failure(f"the end of the intro fade does not set goal_{level}")
    events = [("on_fade_event", (0, "intro")), ("on_fade_event", (1, "outro"))]
    for button in ("btn_goals", "btn_help", "btn_skip", "btn_menu", "btn_goals", "btn_goals"):
        events.append(("on_event", (button, 7, 0)))
    events += [("on_event", (f"level_{level}", 9, 11000)),
               ("on_stop_anim", ("corner_star", "quest_anim", 1001, 0)),
               ("on_stop_anim", ("corner_star", "quest_anim", 1001, 1)),
               ("on_stop_anim", ("corner_glow", "glow_evolution", 1000, 1)),
               ("on_cycle_anim", ("corner_glow", "glow_evolution", 1000, 0))]
    for callback, args in events:
        if callback in namespace:
            namespace[callback](*args)
    if not any(name in namespace for name in ("on_event", "on_fade_event", "on_stop_anim")):
        raise Failure("reacts to nothing")
    if tag == "q_game":
        for name in ("on_mouse_down_of", "on_mouse_down_oc", "on_mouse_down_simple", "on_event"):
            if not callable(namespace.get(name)):
                raise Failure(f"a hidden-object level without {name}")
        play_hidden_object_level(demo, folder, level, texts, (direct, below, games), run)
    elif any(c[0] in GAME_1_FORMATS for c in calls):
        raise Failure("a jigsaw level calls game_1")
    return source


def main():
    demo = sys.argv[1]
    texts = set()
    for line in open(os.path.join(demo, "src", "texts.txt"), encoding="utf-8"):
        if "\t" in line:
            texts.add(line.split("\t", 1)[0])
    folder = os.path.join(demo, "data", "menu", "levels")
    failures = 0
    for helper, allowed in (("hidden_game.py", {"api_game", "game_1", "hidden_levels"}), ("hidden_levels.py", set())):
        path = os.path.join(folder, helper)
        try:
            check_imports(ast.parse(open(path, encoding="utf-8").read(), path), allowed, path)
        except Exception as error:
            print(f"{helper}: {error}")
            failures += 1
    sys.path.insert(0, folder)
    sources = []
    for level in range(1, 21):
        try:
            sources.append(check(demo, level, texts))
        except Exception as error:  # a module that raises fails the check, named
            print(f"level_{level}.py: {error}")
            failures += 1
    galleries = 0
    for file in sorted(os.listdir(folder)):
        if not file.endswith(".xml") or "<morhun_game" not in open(os.path.join(folder, file), encoding="utf-8").read():
            continue
        galleries += 1
        try:
            check_gallery(demo, folder, file[:-4])
        except Exception as error:
            print(f"{file[:-4]}.py: {error}")
            failures += 1
    print(f"{galleries} shooting gallery modules checked")
    if len(set(sources)) != len(sources):
        print("some level modules are the same")
        failures += 1
    print(f"{20 - failures} of 20 level modules checked")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
