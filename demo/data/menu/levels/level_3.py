"""Level 3: the first hidden-object level, a parlour by day, small on purpose.

Layout in logical pixels (800 x 600, y down; centre, then box left,top-right,bottom):
- Objects to find (panel slots 0, 1, 2: icons at x 355, 400, 445, y 580.5):
  - "lantern" (202, 318), box 160,276-244,360; two parts: "lantern_candle" in
    the scene at (740, 435), box 722,417-758,453; "lantern_gem" inside the plate
    game "plate_cupboard" at (390, 220), box 372,202-408,238.
  - "clock" (548, 118), box 506,76-590,160; one part: "clock_gear" at (615, 424),
    box 597,406-633,442.
  - "vase" (169, 205), box 127,163-211,247; one part: "vase_flower" at (166, 53),
    box 148,35-184,71; completing it plays p_right.ogg.
- Parts menus: 140 x 140 centred on their object (so a click on the object, or
  on the icon of the held part, lands in its open menu; a click anywhere else
  in an open menu closes it). Part icons on a circle of radius 100 around the
  object: lantern_gem (165, 225), lantern_candle (239, 225); clock_gear
  (548, 218), below the clock; vase_flower (169, 105). No part lies under a menu.
- Clickable object "cupboard" (426, 102), box 366,42-486,162, with a hover icon,
  linked to "plate_cupboard": a plate game (hidden at start) whose picture
  "plate_cupboard_back" fills 300,150-560,330, holding "lantern_gem" and the
  close button "plate_cupboard_close" (501, 301), box 456,286-546,316.
- Simple object "butterfly" (424, 397), box 399,372-449,422, with the highlight
  "butterfly_glow" (box 385,358-463,436); a click sends it off (quest_anim 1).
- Puzzle target "target_board" (304, 316), box 269,281-339,351: the "puzzle"
  cursor over it; its first click attaches the shooting gallery "loc_3_2"
  (loc_3_2.xml, birds over a meadow), every click opens it until it is won;
  the level's win does not wait for it and it reveals nothing.
- Free for a miss: e.g. (680, 300) or (60, 300). The owl companion stands at
  14,380-134,530; its goal balloon covers about 124,260-444,450 while open.
- Hints: help_time 36 s; the glints use data\img\fx\sparkle.tga. Skip after 120 s.

The level is won (api_game.game_win) once the three objects are complete:
on_mouse_down_of with state 3, or event 10101 from "<main>_OF"."""
import api_game
import hidden_game

MUSIC = r"data\sound\level_b.ogg"


def on_create():
    hidden_game.start(3, MUSIC, 1.0)


on_mouse_down_of = hidden_game.on_mouse_down_of
on_mouse_down_oc = hidden_game.on_mouse_down_oc
on_mouse_down_simple = hidden_game.on_mouse_down_simple
on_fade_event = hidden_game.on_fade_event


def on_take_object(name):
    if name == "lantern_gem":
        api_game.play_sound(r"data\sound\p_take.ogg", 0)


def on_event(name, handle, code):
    hidden_game.on_event(name, handle, code)
