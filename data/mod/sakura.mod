# Sakura: a small sample mod that adds its own localisation table to the game's and replaces the
# court events with its own file.
name = "Sakura"
extend = "localisation"
extend = "events"
