"""The shooting gallery of level 8 (loc_8_2.xml): ants on the picnic cloth,
shot with the spray can (the gallery selects the "spray" cursor here).

Targets: the beetle sitting on the cloth (kind 1, one hit), three ants that
the gallery sends across at random (kind 0, "ant_walk", one of three tracks,
5-6 s), and the wasp that keeps coming back on its own (kind 2, "wasp_fly",
6.5 s, counts two). Six hits win; at most two ants walk at once."""
import game_2


def on_create():
    game_2.init_object("beetle", "ant_walk", 1, 1.0, 1)
    game_2.init_object("ant_a", "ant_walk", 3, 5.0, 0)
    game_2.init_object("ant_b", "ant_walk", 3, 6.0, 0)
    game_2.init_object("ant_c", "ant_walk", 3, 5.5, 0)
    game_2.init_object("wasp", "wasp_fly", 2, 6.5, 2)
    game_2.cnt_collect(6)
    game_2.cnt_simult(2)
