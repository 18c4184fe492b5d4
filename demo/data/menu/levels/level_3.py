"""Level 3: the first hidden-object level, a parlour by day, small on purpose.

Layout in logical pixels (800 x 600, y down; centre, then box left,top-right,bottom):
- Objects to find (panel slots 0, 1, 2: icons at x 355, 400, 445, y 580.5):
  - "lantern" (604, 111), box 562,69-646,153; two parts: "lantern_candle" in
    the scene at (615, 424), box 597,406-633,442; "lantern_gem" inside the plate
    game "plate_cupboard" at (390, 230), box 372,212-408,248.
  - "clock" (82, 205), box 40,163-124,247; one part: "clock_gear" at (166, 53),
    box 148,35-184,71.
  - "vase" (717, 415), box 675,373-759,457; one part: "vase_flower" at (424, 402),
    box 406,384-442,420; completing it plays p_right.ogg.
- Parts menus (200 x 200; a click inside an open one closes it): the lantern's
  and the vase's centred at (660, 250), box 560,150-760,350; the clock's at
  (200, 250), box 100,150-300,350. Their part icons ring the centre at radius
  100: lantern_gem at (623, 157), lantern_candle at (697, 157), vase_flower at
  (660, 150), clock_gear at (200, 150). No part lies under a menu.
- Clickable object "cupboard" (426, 102), box 366,42-486,162, with a hover icon,
  linked to "plate_cupboard": a plate game (hidden at start) whose picture
  "plate_cupboard_back" fills 300,150-560,330, holding "lantern_gem" and the
  close button "plate_cupboard_close" (501, 301), box 456,286-546,316.
- Simple object "butterfly" (314, 450), box 289,425-339,475, with the highlight
  "butterfly_glow" (box 275,411-353,489); a click sends it off (quest_anim 1).
- Puzzle target "puzzle_box" (304, 316), box 269,281-339,351: the "puzzle" cursor
  over it; it is also a clickable object (no icon) that pops when clicked.
- Free for a miss: e.g. (520, 60) or (60, 300). The owl companion stands at
  14,380-134,530.
- Hints: help_time 36 s; the glints use data\img\fx\star.gif. Skip after 120 s.

The level is won (api_game.game_win) once the three objects are complete:
on_mouse_down_of with state 3, or event 10101 from "<main>_OF"."""
import api_game
import hidden_game

MUSIC = r"data\sound\level_b.ogg"


def on_create():
    api_game.set_goal("goal_3")
    hidden_game.start(3, MUSIC, 1.0)


on_mouse_down_of = hidden_game.on_mouse_down_of
on_mouse_down_oc = hidden_game.on_mouse_down_oc
on_mouse_down_simple = hidden_game.on_mouse_down_simple


def on_take_object(name):
    if name == "lantern_gem":
        api_game.play_sound(r"data\sound\p_take.ogg", 0)


def on_event(name, handle, code):
    hidden_game.on_event(name, handle, code)
