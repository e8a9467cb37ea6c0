# Sakura: a small sample mod that adds its own localisation table to the game's, replaces the court
# events with its own file and extends the history.
name = "Sakura"
extend = "localisation"
extend = "events"
extend = "history"
