# Sakura: a small sample mod that adds its own localisation table to the game's and extends the history.
name = "Sakura"
extend = "localisation"
extend = "history"
