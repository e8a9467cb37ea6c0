# Yamabuki: a sample mod that replaces one of the game's ".gfx" files.
name = "Yamabuki"
extend = "interface"
