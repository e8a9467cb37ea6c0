#!/usr/bin/env python3
# Generates the localisation tables of the sample world in data/.
#
# Run from anywhere after editing the texts below:
#     python3 tools/gen_sample_localisation.py
# It rewrites data/localisation/dates.csv, text.csv, map.csv (names read from data/map/definition.csv),
# modifiers.csv (the named modifiers of data/common), cultures.csv and the sakura mod's
# data/mod/sakura/localisation/sakura.csv.
#
# Table format, as the game reads it: one row per key, cells separated by ";" (no quoting, so no
# text may hold a ";"), the key first, then the text of each of the 13 languages in the order
# ENGLISH ... FINNISH, then ";x" as the end-of-row marker, so that the carriage return of the line
# end falls into the marker cell and never into a text. Rows end in CR LF; the bytes are
# Windows-1252. A row whose key begins with "#" is a comment; every table opens with one that
# names the columns. A language without its own text repeats the English one: an empty cell would
# make the key its own text and draw a warning in the text log.

import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The table columns after the key, by language index 1..13.
LANGUAGES = ["ENGLISH", "FRENCH", "GERMAN", "POLISH", "SPANISH", "ITALIAN", "SWEDISH",
             "CZECH", "HUNGARIAN", "DUTCH", "PORTUGESE", "RUSSIAN", "FINNISH"]

MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August",
          "September", "October", "November", "December"]
WEEKDAYS = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]


def date_rows():
    # The keys of the game date are the English names themselves; a short name is the first three
    # letters. "May" is both a month and its short form, so it has one row only.
    rows = []
    for names in (MONTHS, WEEKDAYS):
        rows += [(name, name) for name in names]
        rows += [(name[:3], name[:3]) for name in names if name[:3] != name]
    return rows


def text_rows():
    # The language names that the language option shows, under the keys of the column names.
    names = ["English", "French", "German", "Polish", "Spanish", "Italian", "Swedish", "Czech",
             "Hungarian", "Dutch", "Portuguese", "Russian", "Finnish"]
    rows = list(zip(LANGUAGES, names))
    # A language is offered only when its "_SUPPORTED" key has a text: the sample world is English.
    rows.append(("ENGLISH_SUPPORTED", "1"))
    rows += modifier_rows()
    rows += loading_rows()
    rows += province_rows()
    return rows


def province_rows():
    # The texts of a province's tooltips: supply, revolt risk, fort level and western influence.
    return [
        ("BASE", "Base"),
        ("SUPPLY_OWNER", "Our clan's land"),
        ("SUPPLY_NEIGHBOR", "Next to our clan's land"),
        ("SUPPLY_SIEGE", "Besieging the castle"),
        ("REVOLTRISK_DECAY", "Falls by $VAL$ a day"),
        ("none", "none"),
        ("IS_WESTERN_INFLUENCE_ACTIVE", "Western influence is felt here"),
        ("IS_NOT_WESTERN_INFLUENCE_ACTIVE", "No western influence yet"),
    ]


def loading_rows():
    # The texts the loading screen shows at each stage of start-up (the bookmarks' names are in
    # history.csv, written by tools/gen_sample_world.py).
    return [
        ("LOADING_MAP_SPRITES", "Drawing the banners and armies"),
        ("LOADING_GUI_DEF", "Laying out the screens"),
        ("LOAD_DATABASES", "Gathering the chronicles"),
        ("LOADING_DATABASES", "Reading the clans' records"),
        ("INIT_MAP_LOGIC", "Surveying the isles"),
        ("LOADING_HISTORY", "Recalling the years before"),
        ("LOAD_EVENTS", "Preparing the tides of fortune"),
        ("LOADING_SOUNDS", "Tuning the drums"),
        ("CREATING_CHKSUM", "Sealing the records"),
        # The tips under the loading picture, numbered from 0 without gaps.
        ("LOADING_TIP_0", "A clan whose lord is honoured keeps its vassals loyal"),
        ("LOADING_TIP_1", "Castles slow an army down: a siege takes months"),
        ("LOADING_TIP_2", "Arquebuses win battles that swords would lose"),
        ("LOADING_TIP_3", "A ninja clan's help is bought with gold and kept with favour"),
        ("LOADING_TIP_4", "An heir chosen early spares the clan a war of succession"),
    ]


def modifier_rows():
    # The labels of the modifier types (two types share "DEFENSIVE"), the suffix of the monthly
    # types, shown as " (monthly)", and the name of a province's modifier sum in breakdowns.
    return [
        ("LEVY_SIZE", "Levy size"),
        ("MINIMUM_REVOLT_RISK", "Minimum revolt risk"),
        ("LOCAL_REVOLT_RISK", "Local revolt risk"),
        ("GLOBAL_REVOLT_RISK", "Realm revolt risk"),
        ("TAX_INCOME", "Tax income"),
        ("LOCAL_TAX_MODIFIER", "Local tax efficiency"),
        ("GLOBAL_TAX_MODIFIER", "Realm tax efficiency"),
        ("LAND_MORALE", "Army morale"),
        ("LAND_FORCELIMIT_MODIFIER", "Army limit"),
        ("ATTRITION", "Attrition"),
        ("MAX_ATTRITION", "Maximum attrition"),
        ("SUPPLY_LIMIT", "Supply limit"),
        ("FORT_LEVEL", "Fort level"),
        ("REGIMENT_RECRUIT_SPEED", "Regiment raising time"),
        ("GARRISON_GROWTH", "Garrison growth"),
        ("DISCIPLINE", "Discipline"),
        ("DEFENSIVE", "Defence"),
        ("MONTHLY_CHARACTER_HONOR", "Honour"),
        ("MAINTENANCE_COST", "Upkeep"),
        ("MARTIAL_MOD", "Martial"),
        ("INTRIGUE_MOD", "Intrigue"),
        ("DIPLOMACY_MOD", "Diplomacy"),
        ("FERTILITY_MOD", "Fertility"),
        ("HEALTH_MOD", "Health"),
        ("MODIFIER_INFANTRY_LEVY", "Foot soldiers levied"),
        ("MODIFIER_INFANTRY_MORALE", "Foot soldier morale"),
        ("MODIFIER_INFANTRY_FIRE", "Foot soldier missile attack"),
        ("MODIFIER_INFANTRY_SHOCK", "Foot soldier melee attack"),
        ("MODIFIER_CAVALRY_LEVY", "Riders levied"),
        ("MODIFIER_CAVALRY_MORALE", "Rider morale"),
        ("MODIFIER_CAVALRY_FIRE", "Rider missile attack"),
        ("MODIFIER_CAVALRY_SHOCK", "Rider melee attack"),
        ("MODIFIER_ARTILLERY_LEVY", "Archers levied"),
        ("MODIFIER_ARTILLERY_MORALE", "Archer morale"),
        ("MODIFIER_ARTILLERY_FIRE", "Archer missile attack"),
        ("MODIFIER_ARTILLERY_SHOCK", "Archer melee attack"),
        ("MODIFIER_LOCAL_SPEED", "Movement speed"),
        ("MODIFIER_LEVY_REINFORCE_SPEED", "Levy reinforcement"),
        ("MODIFIER_GLOBAL_LEVY_REINFORCE_SPEED", "Realm levy reinforcement"),
        ("MODIFIER_RETINUE_REINFORCE_SPEED", "Retinue reinforcement"),
        ("MODIFIER_LEADER_MORALE", "Commander morale"),
        ("MODIFIER_LEADER_SHOCK", "Commander melee"),
        ("MODIFIER_LEADER_FIRE", "Commander missile"),
        ("MODIFIER_LEADER_SIEGE", "Commander siege"),
        ("MODIFIER_LEADER_MANEUVER", "Commander manoeuvre"),
        ("MODIFIER_SHINTO_RELATION", "Shrine faith relations"),
        ("MODIFIER_BUDDHIST_RELATION", "Temple faith relations"),
        ("MODIFIER_CHRISTIAN_RELATION", "Foreign faith relations"),
        ("MODIFIER_FORCELIMIT_BASE", "Base army limit"),
        ("MODIFIER_NINJA_RECRUITMENT_CHANCE", "Ninja recruitment chance"),
        ("MODIFIER_MUSKETVALUE", "Firearms"),
        ("MODIFIER_MERCENARY_CHANCE", "Mercenary chance"),
        ("MOD_MONTHLY", "monthly"),
        ("PROVINCE_MODIFIER", "Province"),
    ]


def map_rows():
    # The names of the sample map: land provinces under "PROV" + id (read from the map's colour
    # table, so the generator of the map stays the one place of the names), one name for every sea
    # province, the continents, regions and terrain types.
    rows = []
    with open(os.path.join(ROOT, "data", "map", "definition.csv"), encoding="cp1252") as table:
        for line in table.read().splitlines()[1:]:
            cells = line.split(";")
            if len(cells) >= 5 and cells[0].isdigit():
                rows.append(("PROV" + cells[0], cells[4]))
    rows += [
        ("SEA", "Sea"),
        ("akitsu", "Akitsu"),
        ("minase", "Minase"),
        ("amagiri", "Amagiri"),
        ("western_akitsu", "Western Akitsu"),
        ("eastern_akitsu", "Eastern Akitsu"),
        ("minase_isle", "Minase Isle"),
        ("northern_reach", "Northern Reach"),
        ("southern_shore", "Southern Shore"),
        ("eastern_highlands", "Eastern Highlands"),
        ("northern_coast", "Northern Coast"),
        ("plains", "Plains"),
        ("hills", "Hills"),
        ("forest", "Forest"),
        ("mountain", "Mountains"),
        ("ocean", "Ocean"),
        ("TERRAIN_DESCRIPTION", "Defence bonus: $DEFENSE$, combat width: $WIDTH$"),
    ]
    return rows


def named_modifier_rows():
    # The display names of the static, event and triggered modifiers of data/common (a modifier's key
    # is its localisation key) and the descriptions ("desc_" + key) of those the views describe.
    names = [
        ("base_values", "Base values"),
        ("province_base_values", "Province base values"),
        ("war", "At war"),
        ("peace", "At peace"),
        ("war_exhaustion", "War exhaustion"),
        ("same_culture_group", "Same culture group"),
        ("non_accepted_culture", "Foreign culture"),
        ("coastal", "Coastal"),
        ("non_coastal", "Inland"),
        ("no_adjacent_controlled", "Cut off"),
        ("looted", "Looted"),
        ("under_siege", "Under siege"),
        ("occupied", "Occupied"),
        ("mild_winter", "Mild winter"),
        ("normal_winter", "Winter"),
        ("severe_winter", "Severe winter"),
        ("out_of_supply", "Out of supply"),
        ("blockaded", "Blockaded"),
        ("land_province", "Land"),
        ("sea_zone", "Sea zone"),
        ("revolt_risk", "Revolt risk"),
        ("recently_conquered", "Recently conquered"),
        ("very_easy_player", "Very easy"),
        ("easy_player", "Easy"),
        ("hard_player", "Hard"),
        ("very_hard_player", "Very hard"),
        ("very_easy_ai", "Very easy"),
        ("easy_ai", "Easy"),
        ("hard_ai", "Hard"),
        ("very_hard_ai", "Very hard"),
        ("static_diplomacy_mod", "Diplomacy"),
        ("static_intrigue_mod", "Intrigue"),
        ("static_martial_mod", "Martial"),
        ("shinto_ratio_modifier", "Shinto realm"),
        ("buddhist_ratio_modifier", "Buddhist realm"),
        ("christian_ratio_modifier", "Christian realm"),
        ("shinto_temple_modifier", "Shrine"),
        ("buddhist_temple_modifier", "Temple"),
        ("christian_temple_modifier", "Church"),
        ("shinto_bonus", "Sided with the shrines"),
        ("buddhist_bonus", "Sided with the temples"),
        ("christian_bonus", "Sided with the missionaries"),
        ("shinto_leader", "Champion of the shrines"),
        ("buddhist_leader", "Champion of the temples"),
        ("christian_leader", "Champion of the missionaries"),
        ("COUNCILLORS", "Council"),
        ("FAM_SPOUSE", "Spouse"),
        ("negative_money_modifier", "Empty treasury"),
        ("clan_leader_peace", "Clan at peace"),
        ("COUNT_modifier", "Lord of a district"),
        ("DUKE_modifier", "Lord of a province"),
        ("KING_modifier", "Lord of a region"),
        ("EMPEROR_modifier", "Head of a clan"),
        ("demesne_limit_penalty", "Demesne too large"),
        ("retinue_limit_penalty", "Retinue too large"),
        ("cannot_afford_levy_modifier", "Unpaid levies"),
        ("bountiful_harvest", "Bountiful harvest"),
        ("failed_harvest", "Failed harvest"),
        ("river_flood", "River flood"),
        ("peasant_unrest", "Peasant unrest"),
        ("temple_festival", "Temple festival"),
        ("pirate_raids", "Pirate raids"),
        ("new_castle_walls", "New castle walls"),
        ("court_scandal", "Court scandal"),
        ("tea_master_guest", "A tea master at court"),
        ("battle_wound", "Battle wound"),
        ("seasoned_commander", "Seasoned commander"),
        ("beloved_by_the_court", "Beloved by the court"),
        ("spymaster_network", "Web of informants"),
        ("castle", "Castle"),
        ("city", "City"),
        ("temple", "Temple"),
        ("trade_post", "Trade post"),
    ]
    descriptions = [
        ("desc_bountiful_harvest", "The rice harvest was the best in living memory."),
        ("desc_failed_harvest", "Blight and drought left the granaries empty."),
        ("desc_river_flood", "The river broke its banks and washed away the roads."),
        ("desc_peasant_unrest", "The villages grumble about the new levies."),
        ("desc_temple_festival", "Pilgrims crowd the shrines for the festival."),
        ("desc_pirate_raids", "Raiders from the sea plunder the coastal villages."),
        ("desc_new_castle_walls", "The castle has been given new stone walls."),
        ("desc_court_scandal", "Whispers of a scandal follow him through the court."),
        ("desc_tea_master_guest", "A renowned tea master stays at his court."),
        ("desc_battle_wound", "An old wound aches before every battle."),
    ]
    # The modifiers the ninja missions lay on a province (data/common/event_modifiers.txt).
    ninja = [
        ("ninja_weaken_defenses", "Defences weakened by ninja"),
        ("ninja_undermine_buddhist", "Buddhist faith undermined"),
        ("ninja_undermine_shinto", "Shinto faith undermined"),
        ("ninja_undermine_christian", "Christian faith undermined"),
    ]
    return names + descriptions + ninja


def culture_rows():
    # The culture groups and cultures of data/common/cultures.txt and the looks of
    # data/common/graphicalculturetype.txt.
    return [
        ("yamato_group", "Yamato"),
        ("Japanese", "Japanese"),
        ("minase_folk", "Minase islander"),
        ("emishi_group", "Emishi"),
        ("emishi", "Emishi"),
        ("japanesegfx", "Japanese"),
        ("emishigfx", "Emishi"),
    ]


def mod_rows():
    # Texts that only the sakura mod brings. Mod tables come after the game's tables, and the
    # first text of a key wins, so a mod adds keys here rather than changing the game's.
    return [
        ("SAKURA_MOD_TITLE", "Sakura"),
        ("SAKURA_MOD_DESC", "Cherry blossom season in the home provinces"),
        ("EVT_DESC_19001_SAKURA", "Under the cherry trees a wandering poet asks leave to stay at your court until "
         "the blossoms fall."),
    ]


def row(key, english):
    if ";" in key or ";" in english or "\n" in english:
        raise ValueError("a cell may hold neither ';' nor a line break: " + key)
    return ";".join([key] + [english] * len(LANGUAGES)) + ";x"


def write_table(relative, rows):
    path = os.path.join(ROOT, "data", *relative.split("/"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    lines = [";".join(["#CODE"] + LANGUAGES) + ";x"]
    lines += [row(key, text) for key, text in rows]
    with open(path, "wb") as out:
        out.write("".join(line + "\r\n" for line in lines).encode("cp1252"))


def main():
    write_table("localisation/dates.csv", date_rows())
    write_table("localisation/text.csv", text_rows())
    write_table("localisation/map.csv", map_rows())
    write_table("localisation/modifiers.csv", named_modifier_rows())
    write_table("localisation/cultures.csv", culture_rows())
    write_table("mod/sakura/localisation/sakura.csv", mod_rows())


if __name__ == "__main__":
    main()
