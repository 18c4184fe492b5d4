"""The shooting gallery of level 3 (loc_3_2.xml): birds over the meadow.

Targets: the duck board standing on its post (kind 1, one hit), three small
birds that the gallery sends over the meadow at random (kind 0, "bird_fly",
one of three tracks, 4.5-5.5 s), and the crow that keeps crossing on its own
(kind 2, "crow_fly", 7 s, counts two). Six hits win; at most two small birds
are up at once."""
import game_2


def on_create():
    game_2.init_object("duck", "bird_fly", 1, 1.0, 1)
    game_2.init_object("bird_a", "bird_fly", 3, 4.5, 0)
    game_2.init_object("bird_b", "bird_fly", 3, 5.5, 0)
    game_2.init_object("bird_c", "bird_fly", 3, 5.0, 0)
    game_2.init_object("crow", "crow_fly", 2, 7.0, 2)
    game_2.cnt_collect(6)
    game_2.cnt_simult(2)
