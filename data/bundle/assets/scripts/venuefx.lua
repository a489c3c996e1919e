-- Where the hotels' ambient effects stand, in screen pixels: the third
-- hotel's lobby fountain spout.
fount = { x = 784, y = 474 }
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

-- The fifth hotel, Ravenhill Manor: eight bats (placed by their top-left
-- corners; bats 6 to 8 swing on their rhombus path) about the great hall's
-- windows and arch, and the glows of the organ's two candelabra.
bat1 = { x = 700, y = 206 }
bat2 = { x = 958, y = 236 }
bat3 = { x = 826, y = 168 }
bat4 = { x = 548, y = 322 }
bat5 = { x = 980, y = 396 }
bat6 = { x = 712, y = 300 }
bat7 = { x = 872, y = 214 }
bat8 = { x = 606, y = 372 }
candle8 = { x = 776, y = 316 }
candle9 = { x = 912, y = 316 }
