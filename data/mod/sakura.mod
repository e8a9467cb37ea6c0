# Sakura: a small sample mod that adds its own localisation table to the game's.
name = "Sakura"
extend = "localisation"
