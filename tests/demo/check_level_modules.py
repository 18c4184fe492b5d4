"""Checks the demo's level modules: each data/menu/levels/level_N.py (N 1..20)
compiles as Python 3, imports nothing but api_game, sets its own goal in
on_create, names only text keys of demo/src/texts.txt, sounds that exist and
objects its level file has; and its callbacks, driven with the events a level
sees, call api_game only with the argument types the module's functions parse.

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
ANIMATIONS = {"hero_anim", "glow_evolution", "eye_blink", "quest_anim", "menu_show", "menu_hide"}


class Failure(Exception):
    pass


def fake_api(level, texts, demo, children, calls):
    module = types.ModuleType("api_game")
    state = {"phase": 0}

    def make(name, fmt):
        def call(*args):
            if len(args) != len(fmt):
                raise Failure(f"{name}{args}: takes {len(fmt)} arguments")
            for arg, kind in zip(args, fmt):
                ok = {"i": isinstance(arg, int),
                      "s": isinstance(arg, str),
                      "f": isinstance(arg, (int, float)) and not isinstance(arg, bool)}[kind]
                if not ok:
                    raise Failure(f"{name}{args}: {arg!r} is not of kind {kind}")
            calls.append((name,) + args)
            if name == "set_goal" and args[0] not in texts:
                raise Failure(f"set_goal: no text key {args[0]}")
            if name in ("load_stream", "play_sound", "fade_music", "set_local_vol"):
                path = os.path.join(demo, *args[0].split("\\"))
                if not os.path.isfile(path):
                    raise Failure(f"{name}: no sound {args[0]}")
            if name in ("enable_update", "enable_visibility", "play_anim", "loop_anim", "stop_anim", "get_child"):
                if args[0] == 0 and args[1] not in children:
                    raise Failure(f"{name}: loc_{level}_1.xml has no child {args[1]}")
            if name in ("play_anim", "loop_anim") and args[2] not in ANIMATIONS:
                raise Failure(f"{name}: no animation {args[2]}")
            if name == "set_tutorial_phase":
                state["phase"] = args[0]
            if name == "get_tutorial_phase":
                return state["phase"]
            if name == "get_child":
                return 1000 + sorted(children).index(args[1])
            return None
        return call

    for name, fmt in FORMATS.items():
        setattr(module, name, make(name, fmt))
    return module


def check(demo, level, texts):
    folder = os.path.join(demo, "data", "menu", "levels")
    path = os.path.join(folder, f"level_{level}.py")
    source = open(path, encoding="utf-8").read()
    tree = ast.parse(source, path)
    compile(tree, path, "exec")
    for node in ast.walk(tree):
        if isinstance(node, ast.ImportFrom) or (isinstance(node, ast.Import) and
                                                 [a.name for a in node.names] != ["api_game"]):
            raise Failure("imports something other than api_game")
        if isinstance(node, ast.Attribute) and isinstance(node.value, ast.Name) and node.value.id == "api_game":
            if node.attr not in FORMATS:
                raise Failure(f"api_game has no {node.attr}")
    xml = open(os.path.join(folder, f"loc_{level}_1.xml"), encoding="utf-8").read()
    if not re.search(rf">level_{level}\s*\n", xml):
        raise Failure(f"loc_{level}_1.xml does not name the module")
    children = set(re.findall(r">([A-Za-z_0-9]+)</", xml))

    calls = []
    sys.modules["api_game"] = fake_api(level, texts, demo, children, calls)
    namespace = {"__name__": f"level_{level}"}
    exec(compile(tree, path, "exec"), namespace)
    if "on_create" not in namespace:
        raise Failure("no on_create")
    namespace["on_create"]()
    if ("set_goal", f"goal_{level}") not in calls:
        raise Failure(f"on_create does not set goal_{level}")
    if not any(c[0] == "fade_off" for c in calls):
        raise Failure("on_create does not fade the level in")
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
    return source


def main():
    demo = sys.argv[1]
    texts = set()
    for line in open(os.path.join(demo, "src", "texts.txt"), encoding="utf-8"):
        if "\t" in line:
            texts.add(line.split("\t", 1)[0])
    failures = 0
    sources = []
    for level in range(1, 21):
        try:
            sources.append(check(demo, level, texts))
        except Exception as error:  # a module that raises fails the check, named
            print(f"level_{level}.py: {error}")
            failures += 1
    if len(set(sources)) != len(sources):
        print("some level modules are the same")
        failures += 1
    print(f"{20 - failures} of 20 level modules checked")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
