-- Where the hotels' ambient effects stand, in screen pixels: the third
-- hotel's lobby fountain spout.
fount = { x = 762, y = 474 }
-- The fourth hotel's eight fires: the two entrance torches of the lobby,
-- the small tiki torch and the fire bowl (its three tall flames) of floor
-- 1's terrace, and the torches at the right ends of the terraces of floors
-- 2 and 1.
fire1 = { x = 136, y = 497 }
fire2 = { x = 228, y = 497 }
fire3 = { x = 304, y = 347 }
fire4 = { x = 178, y = 382 }
fire5 = { x = 190, y = 379 }
fire6 = { x = 202, y = 382 }
fire7 = { x = 346, y = 215 }
fire8 = { x = 346, y = 369 }
