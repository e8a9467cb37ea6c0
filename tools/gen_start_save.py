#!/usr/bin/env python3
"""Writes the start save of the Akitsu isles, tests/fixtures/game/akitsu_start.kdv.

The world is described here in a few tables: three clans with their families (fifteen characters holding
the landed titles of data/common/landed_titles.txt), their courts with councillors, a ward abroad, a
betrothal, old holdings and opinion entries, a hostage, a truce, the clans' religious factions and laws of
succession (one clan elects its heads and has nominations under way; its old, frail head has two sons),
a civil war in which the heir of another clan has split off with his duchy, the provinces with their counties and castles, and one castle with a construction under way.

The text written from the tables names only the keys that carry something. With --kalrun, the program
then loads it and saves it again at once (days=0), which puts every record in the key order and the form
that the game writes; the result is the fixture, and a test checks that it writes back byte for byte.

    tools/gen_start_save.py --kalrun build/kalrun
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURE = os.path.join(ROOT, "tests", "fixtures", "game", "akitsu_start.kdv")

# The dynasties of the save: id, name, culture, prestige (the others of dynasties.txt have no member and
# die out when the game starts).
DYNASTIES = [
    (1, "Asahara", "Japanese", "120.000"),
    (2, "Kiriya", "Japanese", "80.000"),
    (3, "Mizusawa", "Japanese", "60.000"),
    (4, "Sakaori", "Japanese", "25.000"),
]

# The civil war of the Kiriya: Tadatoshi rose against his father with Sakaori and its counties; his side
# is a dynasty split off the Kiriya, each naming the other, and the clan titles are each other's
# opponents in the war that follows.
CIVIL_WAR_DYNASTIES = {2: 4, 4: 2}
CIVIL_WAR_SPLIT = 4
CIVIL_WAR_CLANS = {"e_clanleader_2": "e_clanleader_4", "e_clanleader_4": "e_clanleader_2"}
CIVIL_WAR = ("Civil War of the Kiriya", "e_clanleader_2", "e_clanleader_4", "1559.6.1")

# id, birth name, dynasty, female, birth date, father, mother, spouse, wealth, hostage at.
CHARACTERS = [
    (1, "Nobuhide", 1, False, "1510.3.2", 0, 0, 2, "250.000", None),
    (2, "Oichi", 2, True, "1520.7.14", 0, 0, 1, "20.000", None),
    (3, "Nobutada", 1, False, "1535.5.1", 1, 2, 0, "60.000", None),
    (4, "Hatsu", 1, True, "1545.9.9", 1, 2, 0, "0.000", None),
    (5, "Tadaoki", 2, False, "1515.1.20", 0, 0, 6, "180.000", None),
    (6, "Matsu", 3, True, "1522.4.4", 0, 0, 5, "15.000", None),
    (7, "Tadatoshi", 4, False, "1540.2.11", 5, 6, 0, "45.000", None),
    (8, "Tadanao", 2, False, "1548.8.30", 5, 6, 0, "0.000", "e_clanleader_1"),
    (9, "Sadamune", 3, False, "1482.11.3", 0, 0, 0, "210.000", None),
    (10, "Sadayuki", 3, False, "1538.6.6", 9, 0, 0, "30.000", None),
    (11, "Yoshitaka", 3, False, "1530.10.10", 0, 0, 0, "70.000", None),
    (12, "Nene", 3, True, "1550.3.3", 9, 0, 0, "0.000", None),
    (13, "Kansuke", None, False, "1518.12.1", 0, 0, 0, "35.000", None),
    (14, "Genba", None, False, "1524.5.17", 0, 0, 0, "25.000", None),
    (15, "Sadatsugu", 3, False, "1541.4.12", 9, 0, 0, "10.000", None),
]

# Sadamune, the old head of the Mizusawa, is frail: at 77 with this health his days are few.
HEALTH = {9: "1.000"}

# Honour: the clan heads have earned more than the 30 a character starts with; a character left without
# honour would be driven to seppuku on the first day.
HONOR = {1: "85.000", 5: "70.000", 9: "95.000", 3: "40.000", 7: "35.000", 11: "55.000"}
DEFAULT_HONOR = "30.000"

# Attributes: id: (diplomacy, martial, intrigue); the children's grow with them.
ATTRIBUTES = {
    1: (7, 9, 5), 2: (8, 3, 6), 3: (5, 7, 4), 4: (4, 1, 3), 5: (6, 8, 7), 6: (9, 2, 5), 7: (5, 8, 5),
    8: (2, 3, 2), 9: (8, 6, 9), 10: (6, 6, 6), 11: (4, 10, 3), 12: (2, 0, 2), 13: (9, 3, 8), 14: (3, 11, 4),
    15: (5, 7, 6),
}

# The courts: id: (employer, host). A landless character serves his employer and lives with his host: the
# wives and children at home, two retainers, the hostage at the Asahara court and Nene, a ward of the
# Mizusawa brought up at the Kiriya court (abroad). Every other character is his own employer and host.
COURTS = {
    2: (1, 1), 4: (1, 1), 13: (1, 1),
    6: (5, 5), 8: (5, 1), 14: (5, 5),
    12: (9, 5), 15: (9, 9),
}

# The councillors of the courts.
JOBS = {13: "job_chancellor", 14: "job_marshal"}

# Hatsu of the Asahara is promised to Tadatoshi of the Kiriya.
BETROTHALS = {4: 7, 7: 4}

# Titles held before: Tadaoki gave Sakaori to his son, Sadamune gave Tsukishima to Yoshitaka.
OLD_HOLDINGS = {5: ["c_sakaori"], 9: ["c_tsukishima"]}

# Held opinion modifiers: holder: {target: [(modifier, expiry)]}. An entry of a modifier without months
# lasts until it is removed (9999.12.31).
OPINIONS = {
    1: {5: [("received_gift", "1560.9.1")]},
    5: {1: [("sent_gift", "1560.9.1")], 9: [("declared_war", "1563.3.1")]},
    3: {1: [("received_title", "1562.1.1")]},
    7: {4: [("betrothal", "9999.12.31")]},
    13: {1: [("shared_tea", "1560.4.1")]},
}

# Landed titles: key, holder, de facto liege (None: none). Each kingdom serves its clan's emperor-tier
# title, so that every holder's liege chain ends in his clan.
TITLES = [
    ("e_clanleader_1", 1, None),
    ("e_clanleader_2", 5, None),
    ("e_clanleader_3", 9, None),
    ("e_clanleader_4", 7, None),
    ("k_western", 1, "e_clanleader_1"),
    ("d_asahara", 1, "k_western"),
    ("c_asahara", 1, "d_asahara"),
    ("c_kiriyama", 1, "d_asahara"),
    ("d_mizuho", 3, "k_western"),
    ("c_mizuho", 3, "d_mizuho"),
    ("k_eastern", 5, "e_clanleader_2"),
    ("d_takase", 5, "k_eastern"),
    ("c_takase", 5, "d_takase"),
    ("c_hinokuni", 5, "d_takase"),
    ("d_sakaori", 7, "e_clanleader_4"),
    ("c_sakaori", 7, "d_sakaori"),
    ("c_isonami", 7, "d_sakaori"),
    ("c_yomogi", 7, "d_sakaori"),
    ("k_minase", 9, "e_clanleader_3"),
    ("d_minase", 9, "k_minase"),
    ("c_minase", 9, "d_minase"),
    ("c_kazahaya", 9, "d_minase"),
    ("c_shiokaze", 10, "d_minase"),
    ("k_northern", 11, "e_clanleader_3"),
    ("d_tsukishima", 11, "k_northern"),
    ("c_tsukishima", 11, "d_tsukishima"),
]

# The Mizusawa elect the heads of their clan and lands; the other clans pass them to the eldest son.
ELECTIVE_CLAN = "e_clanleader_3"

# The votes for the next head of the Mizusawa: the old lord backs his eldest son, Yoshitaka of the north
# stands for himself, and Sadayuki votes for himself too. voter: nominee.
NOMINATIONS = {ELECTIVE_CLAN: [(9, 10), (11, 11), (10, 10)]}

# The clans' religious factions.
FACTIONS = {"e_clanleader_1": 0, "e_clanleader_2": 1, "e_clanleader_3": 0}

# Relations between clans, written under the first party: a hostage of the Kiriya at the Asahara court,
# and a truce between the Kiriya and the Mizusawa after their border war.
RELATIONS = {
    "e_clanleader_1": [
        ["first=\"e_clanleader_1\"", "second=\"e_clanleader_2\"", "second_hostage={ id=8 type=45 }",
         "second_hostage_end=\"1565.1.1\""],
    ],
    "e_clanleader_2": [
        ["truce=\"1561.6.1\"", "first=\"e_clanleader_2\"", "second=\"e_clanleader_3\""],
    ],
}

# Provinces: id, name, culture, county, the extra lines of the province, castle buildings, construction
# (building index, start date, end date).
PROVINCES = [
    (1, "Asahara", "Japanese", "c_asahara",
     ["revolt_risk=30.000",
      "modifier={ modifier=\"peasant_unrest\" date=\"1560.6.1\" inherit=no hidden=no }",
      "modifier={ modifier=\"bountiful_harvest\" date=\"1562.1.1\" inherit=no hidden=no }"],
     ["palisade", "stone_walls", "great_keep"], None),
    (2, "Kiriyama", "minase_folk", "c_kiriyama",
     ["revolt_risk=5.000",
      "modifier={ modifier=\"temple_festival\" date=\"1.1.1\" inherit=no hidden=yes }"],
     ["palisade"], (2, "1559.10.1", "1560.10.1")),
    (3, "Mizuho", None, "c_mizuho", ["base_tax=14.000"], ["palisade", "drill_yard"], None),
    (4, "Takase", None, "c_takase", [], ["palisade", "stone_walls", "horse_ranch"], None),
    (5, "Hinokuni", None, "c_hinokuni", [], ["palisade"], None),
    (6, "Sakaori", None, "c_sakaori", [], ["palisade", "stone_walls"], None),
    (7, "Isonami", None, "c_isonami", [], [], None),
    (8, "Yomogi", None, "c_yomogi", [], ["palisade"], None),
    (9, "Minase", None, "c_minase", [], ["palisade", "stone_walls", "gun_smithy"], None),
    (10, "Kazahaya", None, "c_kazahaya", [], ["palisade"], None),
    (11, "Shiokaze", None, "c_shiokaze", [], [], None),
    (12, "Tsukishima", None, "c_tsukishima", [], ["palisade", "horse_ranch"], None),
    (13, "Kurogane Peaks", None, None, [], [], None),
] + [(i, "Sea", None, None, [], [], None) for i in range(14, 19)]

# Mizuho, the harbour province, keeps its flags and variables.
MIZUHO_FLAGS = "flags={ pirate_haven={ status=yes date=\"1559.8.15\" } }"
MIZUHO_VARIABLES = "variables={ harbour_fees=2.500 }"


def demesne_block(ident):
    """The court lists and old holdings of the character's demesne, "" when it holds none."""
    lines = [f"courtier={{ id={c} type=45 }}" for c, (_, host) in sorted(COURTS.items()) if host == ident]
    lines += [f"abroad={{ id={c} type=45 }}" for c, (employer, host) in sorted(COURTS.items())
              if employer == ident and host != ident]
    lines += [f"old_holding=\"{title}\"" for title in OLD_HOLDINGS.get(ident, [])]
    return "demesne={ " + " ".join(lines) + " }" if lines else ""


def character_block(c):
    ident, name, dynasty, female, birth, father, mother, spouse, wealth, hostage = c
    lines = [f"birth_name=\"{name}\"", "historical=yes", f"birth_date=\"{birth}\""]
    if female:
        lines.append("female=yes")
    if hostage:
        lines.append(f"hostage=\"{hostage}\"")
    if father:
        lines.append(f"father={{ id={father} type=45 }}")
    if mother:
        lines.append(f"mother={{ id={mother} type=45 }}")
    if spouse:
        lines.append(f"spouse={{ id={spouse} type=45 }}")
    for child in CHARACTERS:
        if ident in (child[5], child[6]):
            lines.append(f"child={{ id={child[0]} type=45 }}")
    diplomacy, martial, intrigue = ATTRIBUTES[ident]
    lines.append(f"attributes={{ diplomacy={diplomacy} martial={martial} intrigue={intrigue} }}")
    if ident in JOBS:
        lines.append(f"job_title=\"{JOBS[ident]}\"")
    lines.append(f"honor={HONOR.get(ident, DEFAULT_HONOR)}")
    if ident in HEALTH:
        lines.append(f"health={HEALTH[ident]}")
    lines += [f"wealth={wealth}", "culture=\"Japanese\""]
    if dynasty:
        lines.append(f"dynasty={{ id={dynasty} type=46 }}")
    employer, host = COURTS.get(ident, (ident, ident))
    lines += [f"employer={{ id={employer} type=45 }}", f"host={{ id={host} type=45 }}"]
    if ident in BETROTHALS:
        lines.append(f"betrothal={{ id={BETROTHALS[ident]} type=45 }}")
    demesne = demesne_block(ident)
    if demesne:
        lines.append(demesne)
    return f"{ident}={{ " + " ".join(lines) + " }"


def province_block(p):
    ident, name, culture, county, extra, buildings, construction = p
    lines = [MIZUHO_FLAGS if ident == 3 else "flags={ }", MIZUHO_VARIABLES if ident == 3 else "variables={ }",
             f"name=\"{name}\""]
    if culture:
        lines.append(f"culture=\"{culture}\"")
    lines += [line for line in extra if not line.startswith("base_tax")]
    castle = ["type=castle"]
    if construction:
        index, start, end = construction
        castle.append(f"building_construction={{ start_date=\"{start}\" date=\"{end}\" building={index} }}")
    castle.append("trade_post=4")
    castle += [f"{building}=yes" for building in buildings]
    # Every castle's levy is spent down to a few men, so that a year shows it reinforced.
    castle.append("levy={ troops={ 0.500 0.200 0.000 } maxValue={ 2.000 1.000 0.000 } }")
    lines.append("castle={ " + " ".join(castle) + " }")
    lines.append("western=no")
    if county:
        lines.append(f"title=\"{county}\"")
    lines.append("technology={ }")
    lines += [line for line in extra if line.startswith("base_tax")]
    return f"{ident}={{ " + " ".join(lines) + " }"


def clan_of(key):
    """The clan title at the top of the title's liege chain."""
    lieges = {title: liege for title, _, liege in TITLES}
    while lieges.get(key):
        key = lieges[key]
    return key


def title_block(t):
    key, holder, liege = t
    lines = []
    if liege:
        lines.append(f"liege=\"{liege}\"")
    lines.append(f"holder={{ id={holder} type=45 }}")
    if clan_of(key) == ELECTIVE_CLAN:
        lines.append("law=\"succ_feudal_elective\"")
    else:
        lines += ["law=\"succ_primogeniture\"", "succession_law=primogeniture"]
    for voter, nominee in NOMINATIONS.get(key, []):
        lines.append(f"nomination={{ voter={{ id={voter} type=45 }} nominee={{ id={nominee} type=45 }} }}")
    if key in FACTIONS:
        lines.append(f"faction={FACTIONS[key]}")
    if key in CIVIL_WAR_CLANS:
        lines.append(f"civil_war_opponent=\"{CIVIL_WAR_CLANS[key]}\"")
    for relation in RELATIONS.get(key, []):
        lines.append("relation={ " + " ".join(relation) + " }")
    return f"{key}={{ " + " ".join(lines) + " }"


def source_text():
    out = [
        "date=\"1560.1.1\"",
        "technology=0",
        "player={ id=4294967295 type=45 }",
        "player_realm=\"---\"",
        "rebel=1",
        "unit=1",
        "western=no",
        "western_complete=no",
        "flags={ }",
        "dynasties={",
    ]
    for ident, name, culture, prestige in DYNASTIES:
        civil = ""
        if ident in CIVIL_WAR_DYNASTIES:
            civil = f" civil_war={{ id={CIVIL_WAR_DYNASTIES[ident]} type=46 }}"
            if ident == CIVIL_WAR_SPLIT:
                civil += " is_civil_war=yes"
        out.append(f"{ident}={{ name=\"{name}\" culture=\"{culture}\" prestige={prestige}{civil} }}")
    out += ["}", "claim=no", "character={"]
    out += [character_block(c) for c in CHARACTERS]
    out.append("}")
    for holder, targets in sorted(OPINIONS.items()):
        entries = [f"{target}={{ " + " ".join(f"{key}=\"{date}\"" for key, date in modifiers) + " }"
                   for target, modifiers in sorted(targets.items())]
        out.append(f"rel_{holder}={{ " + " ".join(entries) + " }")
    out += [province_block(p) for p in PROVINCES]
    out.append("title={")
    out += [title_block(t) for t in TITLES]
    out += ["}",
            "war={ name=\"\" action=\"1.1.1\" started=\"1.1.1\" attacker_score=0 defender_score=0 }",
            "active_war={ name=\"%s\" attacker=\"%s\" defender=\"%s\" action=\"%s\" started=\"%s\" "
            "attacker_score=0 defender_score=0 }" % (CIVIL_WAR[0], CIVIL_WAR[1], CIVIL_WAR[2], CIVIL_WAR[3],
                                                     CIVIL_WAR[3]),
            "interaction_id=0", "statistics_entries=0", "has_shown_endgame_screen=no"]
    return "\n".join(out) + "\n"


def normalise(kalrun, text):
    """Loads the text in kalrun and saves it again on the same day; returns the saved text."""
    folder = tempfile.mkdtemp(prefix="akitsu_start_")
    try:
        data = os.path.join(ROOT, "data")
        for name in os.listdir(data):
            if name in ("logs", "save games"):
                continue
            source = os.path.join(data, name)
            target = os.path.join(folder, name)
            (shutil.copytree if os.path.isdir(source) else shutil.copy)(source, target)
        saves = os.path.join(folder, "save games")
        os.makedirs(saves)
        with open(os.path.join(saves, "source.kdv"), "w", newline="\n") as file:
            file.write(text)
        run = subprocess.run([os.path.abspath(kalrun), "load=source", "days=0", "save=start"], cwd=folder,
                             env=dict(os.environ, BRENNAGARD_HEADLESS="1"), capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit("kalrun failed: " + run.stderr.strip().splitlines()[-1])
        with open(os.path.join(saves, "start.kdv"), newline="") as file:
            return file.read()
    finally:
        shutil.rmtree(folder)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kalrun", help="the kalrun program that writes the text in the game's form")
    parser.add_argument("--output", default=FIXTURE)
    arguments = parser.parse_args()
    text = source_text()
    if arguments.kalrun:
        text = normalise(arguments.kalrun, text)
    with open(arguments.output, "w", newline="\n") as file:
        file.write(text)


if __name__ == "__main__":
    main()
