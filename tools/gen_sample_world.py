#!/usr/bin/env python3
"""Writes the people, titles and history of the sample world, the Akitsu isles, from the hand-written story
of tools/sample_world_story.py and the map of tools/sample_geography.py, growing the rest from a fixed seed:
the lines of the minor vassals' houses, wives and husbands, children of all ages, the councils and the
retainers of the clan leaders.

    python3 tools/gen_sample_world.py

It rewrites data/common/landed_titles.txt, dynasties.txt and bookmarks.txt; data/history/characters,
titles, provinces, wars and diplomacy (whole folders); data/localisation/titles.csv and history.csv. Two runs
give the same bytes. It stops with a message when the history breaks a rule the game relies on (a holder who
is not alive when he gains a title, a death while holding titles, a living landless character without a
court at a bookmark) and prints the living characters at each bookmark.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sample_geography as geo  # noqa: E402
import sample_world_story as story  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")
SEED = 1560
FIRST_MADE_ID = 100
START = (1560, 1, 1)
CHECKPOINTS = [(1551, 6, 1), (1560, 1, 1), (1563, 1, 1)]
ADULT = 16

LANGUAGES = 13


# ---------------------------------------------------------------------------------------------------------
# Dates and draws


def parse_date(text):
    y, m, d = (int(part) for part in text.split("."))
    return (y, m, d)


def date_text(date):
    return "%d.%d.%d" % date


def add_years(date, years):
    return (date[0] + years, date[1], date[2])


class Draws:
    """A 64-bit linear congruential generator: the same numbers on every machine and Python version."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF

    def next(self):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) & 0xFFFFFFFFFFFFFFFF
        return self.state >> 33

    def below(self, n):
        return self.next() % n

    def between(self, low, high):
        return low + self.below(high - low + 1)

    def chance(self, percent):
        return self.below(100) < percent

    def pick(self, items):
        return items[self.below(len(items))]

    def date_in(self, year):
        return (year, self.between(1, 12), self.between(1, 28))


# ---------------------------------------------------------------------------------------------------------
# The world being made


class World:
    def __init__(self):
        self.draws = Draws(SEED)
        self.people = {}
        self.next_id = FIRST_MADE_ID
        self.held = {}      # title key -> [(date, holder id, liege key)]
        self.counties = {}  # county key -> province id
        self.duchy_of = {}  # county key -> de jure duchy key
        self.marriages = {}  # person id -> [(date, spouse id)]
        self.offspring = {}  # parent id -> [child id]
        for person in story.PEOPLE:
            self.add(dict(person))
        for pid in sorted(geo.LAND):
            if pid not in geo.IMPASSABLE:
                self.counties[county_key(pid)] = pid

    # --- people ---

    def add(self, person):
        person.setdefault("female", False)
        person["born"] = parse_date(person["born"]) if isinstance(person["born"], str) else person["born"]
        if isinstance(person.get("died"), str):
            person["died"] = parse_date(person["died"])
        person.setdefault("employer", [])
        person["employer"] = [(parse_date(d) if isinstance(d, str) else d, e) for d, e in person["employer"]]
        person["spouse"] = [(parse_date(d) if isinstance(d, str) else d, s) for d, s in person.get("spouse", [])]
        person["jobs"] = [(parse_date(d) if isinstance(d, str) else d, j) for d, j in person.get("jobs", [])]
        person["events"] = [(parse_date(d) if isinstance(d, str) else d, lines)
                            for d, lines in person.get("events", [])]
        person.setdefault("traits", [])
        self.people[person["id"]] = person
        for date, other in person["spouse"]:
            self.marriages.setdefault(person["id"], []).append((date, other))
            self.marriages.setdefault(other, []).append((date, person["id"]))
        for key in ("father", "mother"):
            if person.get(key):
                self.offspring.setdefault(person[key], []).append(person["id"])
        return person

    def make(self, name, dynasty, born, **fields):
        pid = self.next_id
        self.next_id += 1
        person = {"id": pid, "name": name, "dynasty": dynasty, "born": born}
        person.update(fields)
        return self.add(person)

    def culture(self, person):
        if person.get("culture"):
            return person["culture"]
        if person["dynasty"]:
            return story.DYNASTIES[person["dynasty"]][1]
        return "Japanese"

    def alive(self, person, date):
        return person["born"] <= date and (not person.get("died") or person["died"] > date)

    def spouses(self, person):
        """Every (date, spouse id) of the person's marriages, written in either file."""
        return sorted(self.marriages.get(person["id"], []))

    def marry(self, wife, husband, date):
        wife["spouse"].append((date, husband["id"]))
        self.marriages.setdefault(wife["id"], []).append((date, husband["id"]))
        self.marriages.setdefault(husband["id"], []).append((date, wife["id"]))

    def children(self, person):
        return sorted((self.people[c] for c in self.offspring.get(person["id"], [])), key=lambda p: p["born"])

    def given_name(self, dynasty, culture, female, taken):
        for _ in range(200):
            if female:
                name = self.draws.pick(story.FEMALE_NAMES[culture])
            elif dynasty in story.NAME_PARTS:
                name = story.NAME_PARTS[dynasty] + self.draws.pick(story.NAME_ENDINGS)
            else:
                name = self.draws.pick(story.MALE_NAMES[culture])
            if name not in taken and name not in story.NAMES_NOT_GIVEN:
                return name
        return name

    def house_names(self, dynasty):
        return {p["name"] for p in self.people.values() if p["dynasty"] == dynasty}

    def attributes(self, role):
        # Diplomacy, martial, intrigue: a lord's spread, a warrior's or a courtier's, a lady's or a child's.
        d = self.draws
        if role == "warrior":
            return d.between(2, 6), d.between(6, 10), d.between(2, 6)
        if role == "courtier":
            return d.between(5, 9), d.between(1, 5), d.between(4, 9)
        if role == "lady":
            return d.between(3, 8), d.between(0, 3), d.between(3, 8)
        if role == "child":
            return d.between(1, 5), d.between(1, 5), d.between(1, 5)
        return d.between(3, 8), d.between(3, 8), d.between(3, 8)

    def new_man(self, dynasty, born, role="lord", **fields):
        culture = fields.pop("culture", None) or (story.DYNASTIES[dynasty][1] if dynasty else "Japanese")
        name = self.given_name(dynasty, culture, False, self.house_names(dynasty) if dynasty else set())
        dip, mar, itr = self.attributes(role)
        person = self.make(name, dynasty, born, dip=dip, mar=mar, itr=itr, **fields)
        if culture != (story.DYNASTIES[dynasty][1] if dynasty else "Japanese"):
            person["culture"] = culture
        return person

    def new_woman(self, dynasty, born, **fields):
        culture = fields.pop("culture", None) or (story.DYNASTIES[dynasty][1] if dynasty else "Japanese")
        name = self.given_name(dynasty, culture, True, self.house_names(dynasty) if dynasty else set())
        dip, mar, itr = self.attributes("lady")
        person = self.make(name, dynasty, born, female=True, dip=dip, mar=mar, itr=itr, **fields)
        if culture != (story.DYNASTIES[dynasty][1] if dynasty else "Japanese"):
            person["culture"] = culture
        return person

    # --- titles ---

    def holder_at(self, key, date):
        holder = 0
        for when, who, _ in self.held.get(key, []):
            if when <= date:
                holder = who
        return holder

    def titles_at(self, pid, date):
        return [key for key in self.held if self.holder_at(key, date) == pid]

    def landed_ever(self, pid):
        return bool(self.ever_held(pid))

    def ever_held(self, pid):
        return sorted(key for key, rows in self.held.items() if any(who == pid for _, who, _ in rows))

    def landed_at(self, pid, date):
        return any(self.holder_at(key, date) == pid for key in self.held)


def county_key(pid):
    return "c_" + geo.LAND[pid][0].lower().replace(" ", "_")


# ---------------------------------------------------------------------------------------------------------
# The realm of the isles: the de jure titles


KINGDOMS = [
    ("k_western", (200, 80, 60), [("d_asahara", [1, 2, 15, 14, 18, 19]), ("d_mizuho", [3, 16, 17])]),
    ("k_eastern", (140, 80, 180), [("d_takase", [4, 5, 22, 20]), ("d_tokiwa", [21, 23, 24]),
                                   ("d_sakaori", [6, 7, 8, 26, 25])]),
    ("k_minase", (70, 130, 200), [("d_minase", [9, 10, 11, 41, 44]), ("d_tomari", [42, 43]),
                                  ("d_yasuura", [50, 45, 46]), ("d_minatogawa", [48, 49, 47])]),
    ("k_northern", (120, 140, 40), [("d_tsukishima", [12, 51, 52]), ("d_nupuri", [53, 56, 54]),
                                    ("d_kamuiwa", [55, 57, 58])]),
    ("k_southern", (220, 150, 60), [("d_hinode", [27, 29, 28, 30]), ("d_amagiri", [59, 60, 63]),
                                    ("d_sangoura", [62, 61, 64])]),
    ("k_highlands", (110, 110, 130), [("d_tetsuyama", [31, 32, 33, 34]), ("d_sakakino", [35, 36, 37]),
                                      ("d_kitaura", [39, 38])]),
]
KINGDOM_NAMES = {"k_western": "Western Akitsu", "k_eastern": "Eastern Akitsu", "k_minase": "Minase",
                 "k_northern": "the Northern Reach", "k_southern": "the Southern Shore",
                 "k_highlands": "the Eastern Highlands"}


def province_colours():
    colours = {}
    with open(os.path.join(DATA, "map", "definition.csv"), encoding="cp1252") as table:
        for line in table.read().splitlines()[1:]:
            cells = line.split(";")
            if len(cells) >= 5 and cells[0].isdigit():
                colours[int(cells[0])] = (int(cells[1]), int(cells[2]), int(cells[3]))
    return colours


def landed_titles_text(world):
    colours = province_colours()
    out = ["# The landed titles of the Akitsu isles: the realm of the isles over its six regions, their",
           "# provinces and one county for every settled land province (the Kurogane and Shirane peaks are not",
           "# settled). A county takes the colour of its province on the map. Generated by",
           "# tools/gen_sample_world.py.",
           "e_akitsu = {",
           "\tcolor = { 180 40 40 }",
           "\tcolor2 = { 255 255 255 }",
           "\ttitle = \"emperor_akitsu\""]
    for kingdom, colour, duchies in KINGDOMS:
        out.append("\t%s = {" % kingdom)
        out.append("\t\tcolor = { %d %d %d }" % colour)
        if kingdom == "k_minase":
            # The crown of Minase goes only to a lord whose realm holds six provinces.
            out += ["\t\tallow = {", "\t\t\towned_provinces = 6", "\t\t}"]
        for duchy, provinces in duchies:
            out.append("\t\t%s = {" % duchy)
            for pid in provinces:
                key = county_key(pid)
                world.duchy_of[key] = duchy
                out.append("\t\t\t%s = { color = { %d %d %d } }" % ((key,) + colours[pid]))
            out.append("\t\t}")
        out.append("\t}")
    out.append("}")
    male = [n for n in story.MALE_NAMES["Japanese"][:24]]
    female = story.FEMALE_NAMES["Japanese"][:12]
    out += ["",
            "# The templates of the clan titles: every dynasty gets one of each, keyed by the template's key, \"_\"",
            "# and the dynasty's id. New characters of a clan take their names from these lists.",
            "e_clanleader = {",
            "\tis_clan_leader = yes",
            "\thistorical_law = succ_feudal_elective",
            "\tmale_names = { %s }" % " ".join(male[:12]),
            "\tfemale_names = { %s }" % " ".join(female[:6]),
            "}",
            "k_clanleader = {",
            "\thistorical_law = succ_primogeniture",
            "\tmale_names = { %s }" % " ".join(male[12:24]),
            "\tfemale_names = { %s }" % " ".join(female[6:12]),
            "}"]
    return "\n".join(out) + "\n"


def dynasties_text():
    out = ["# The dynasties of the Akitsu isles, keyed by their number: the clans' houses, then the houses of",
           "# their vassals and courtiers. The names of the \"clans\" lists of the cultures that no dynasty here",
           "# carries are added after these, numbered on from the highest. Generated by",
           "# tools/gen_sample_world.py."]
    for did in sorted(story.DYNASTIES):
        name, culture, prestige, colour, comment = story.DYNASTIES[did]
        if comment:
            out.append("# " + comment)
        out.append("%d = {" % did)
        out.append("\tname = \"%s\"" % name)
        out.append("\tculture = %s" % culture)
        if prestige:
            out.append("\tprestige = %d" % prestige)
        if colour:
            out.append("\tcolor = { %d %d %d }" % colour)
        if did in story.COATS_OF_ARMS:
            out.append("\tcoat_of_arms = {")
            out.extend("\t\t" + statement for statement in story.COATS_OF_ARMS[did])
            out.append("\t}")
        out.append("}")
    out.append("# The rebel houses: each leads the rising of the rebel type of its key (rebel_types.txt). They are")
    out.append("# numbered apart from the houses above, so that the houses made in play keep their numbers.")
    for did, (name, culture) in sorted(REBEL_HOUSES.items()):
        out.extend(["%d = {" % did, "\tname = \"%s\"" % name, "\tculture = %s" % culture, "}"])
    return "\n".join(out) + "\n"


# The rebel houses by number: the key of their rebel type and their culture.
REBEL_HOUSES = {
    9001: ("ikki_rebels", "Japanese"),
    9002: ("monk_rebels", "Japanese"),
    9003: ("kirishitan_rebels", "Japanese"),
    9004: ("kaizoku_rebels", "minase_folk"),
}


# ---------------------------------------------------------------------------------------------------------
# Growing the people


def plan_titles(world):
    """The title lines of history: the story's, with its house placeholders filled, and a line of two lords
    for every other county."""
    d = world.draws
    for key in sorted(story.KEEP_HELD):
        entries = []
        rows = story.KEEP_HELD[key]
        for i, (when, holder, liege) in enumerate(rows):
            when = parse_date(when)
            if holder == "house":
                heir = world.people[rows[i + 1][1]]
                handover = parse_date(rows[i + 1][0])
                founder = world.new_man(heir["dynasty"], (heir["born"][0] - d.between(22, 34), d.between(1, 12),
                                                          d.between(1, 28)), died=handover)
                if not heir.get("father"):
                    heir["father"] = founder["id"]
                    world.offspring.setdefault(founder["id"], []).append(heir["id"])
                holder = founder["id"]
            entries.append((when, holder, liege))
        world.held[key] = entries
    for key in sorted(story.VASSAL_HOUSES):
        house, liege, year = story.VASSAL_HOUSES[key]
        handover = d.date_in(year)
        son_born = (year - d.between(18, 36), d.between(1, 12), d.between(1, 28))
        founder = world.new_man(house, (son_born[0] - d.between(22, 34), d.between(1, 12), d.between(1, 28)),
                                died=handover)
        son = world.new_man(house, son_born, father=founder["id"], wealth=float(d.between(10, 40)))
        start = (max(founder["born"][0] + 20, d.between(1508, 1522)), 1, 1)
        world.held[key] = [(start, founder["id"], liege), (handover, son["id"], liege)]
    for dynasty in sorted(story.CLANS):
        _, line = story.CLANS[dynasty]
        world.held["e_clanleader_%d" % dynasty] = [(parse_date(w), h, None) for w, h in line]


def plan_councils(world):
    d = world.draws
    for dynasty in sorted(story.COUNCILS):
        _, line = story.CLANS[dynasty]
        for job, house, when in story.COUNCILS[dynasty]:
            when = parse_date(when)
            role = "warrior" if job == "job_marshal" else "courtier"
            born = (when[0] - d.between(24, 42), d.between(1, 12), d.between(1, 28))
            man = world.new_man(house, born, role=role, wealth=float(d.between(8, 30)))
            leader = next(h for w, h in reversed(line) if parse_date(w) <= when)
            man["employer"].append((when, leader))
            man["jobs"].append((when, job))
            if job == "job_spymaster":
                man["traits"].append("pupil_of_the_shadows")
            elif job == "job_chancellor":
                man["traits"].append("scholar_of_the_court")
    # Two retainers of rank at every clan leader's court at the start, of his vassals' houses or his own.
    for dynasty in sorted(story.CLANS):
        _, line = story.CLANS[dynasty]
        if parse_date(line[0][0]) > START:
            continue  # a clan not yet founded (the Namikawa rise in 1562) keeps no court at the start
        leader = line[-1][1]
        houses = sorted({world.people[h]["dynasty"] for key, rows in world.held.items() if key.startswith("c_")
                         for _, h, _ in rows if world.people[h]["dynasty"] != dynasty and
                         story.DYNASTIES[world.people[h]["dynasty"]][1] == story.DYNASTIES[dynasty][1]})
        for _ in range(2):
            house = d.pick(houses) if houses and d.chance(70) else dynasty
            when = (1556 + d.below(4), d.between(1, 12), d.between(1, 28))
            man = world.new_man(house, (when[0] - d.between(18, 26), d.between(1, 12), d.between(1, 28)),
                                role="warrior", wealth=float(d.between(3, 12)))
            man["employer"].append((when, leader))
            man["jobs"].append((when, "title_hatamoto"))


def marriageable(world, man):
    """A man who takes a wife in history: a man of the story, a lord, or the eldest son of a lord, of age in
    time; courtiers and younger sons wait."""
    if man["female"] or "monk" in man["traits"] or world.spouses(man):
        return False
    if man["born"] > (1540, 12, 31) or (man.get("died") and man["died"] < add_years(man["born"], 24)):
        return False
    if man["id"] < FIRST_MADE_ID or world.landed_ever(man["id"]):
        return True
    father = world.people.get(man.get("father"))
    if not father or not world.landed_ever(father["id"]):
        return False
    sons = [c for c in world.children(father) if not c["female"]]
    return sons[0]["id"] == man["id"]


def grow_families(world):
    """Marries the men that need a wife, oldest first (to a daughter of another house of the isles when one
    of the right age is free, else to a woman of a vassal house), then gives every couple its children; the
    sons who come of age in time take their turn after their elders."""
    done = set()
    while True:
        waiting = [p for p in world.people.values() if p["id"] not in done and not p["female"] and
                   (world.spouses(p) or marriageable(world, p))]
        if not waiting:
            break
        man = min(waiting, key=lambda p: (p["born"], p["id"]))
        done.add(man["id"])
        if not world.spouses(man):
            marry(world, man)
        for date, wife_id in world.spouses(man):
            wife = world.people[wife_id]
            if wife["female"]:
                add_children(world, man, wife, date)


def marry(world, man):
    d = world.draws
    culture = world.culture(man)
    wedding = add_years(man["born"], d.between(18, 25))
    wedding = (wedding[0], d.between(1, 12), d.between(1, 28))
    if wedding > (1559, 10, 1) or (man.get("died") and wedding >= man["died"]):
        return
    free = [p for p in world.people.values()
            if p["female"] and not world.spouses(p) and p["dynasty"] != man["dynasty"] and
            world.culture(p) == culture and p.get("father") and
            add_years(p["born"], ADULT) <= wedding and p["born"] >= add_years(man["born"], -2) and
            p["born"] <= add_years(man["born"], 14) and world.alive(p, wedding)]
    free.sort(key=lambda p: (p["born"], p["id"]))
    if free and d.chance(60):
        wife = free[d.below(len(free))]
    else:
        houses = sorted(h for h, row in story.DYNASTIES.items() if row[1] == culture and h != man["dynasty"]
                        and h not in (9, 10))
        born = add_years(man["born"], d.between(1, 10))
        born = (born[0], d.between(1, 12), d.between(1, 28))
        if add_years(born, ADULT) > wedding:
            wedding = add_years(born, ADULT)
        if wedding > (1559, 10, 1):
            return
        wife = world.new_woman(d.pick(houses), born)
        if d.chance(8) and born[0] < 1525:
            wife["died"] = (d.between(max(wedding[0] + 3, 1530), 1558), d.between(1, 12), d.between(1, 28))
    world.marry(wife, man, wedding)


def add_children(world, father, mother, wedding):
    # A family the story tells whole grows no children (and takes no draws, which leaves the rest as it was).
    if father.get("family_told"):
        return
    d = world.draws
    have = [c for c in world.children(father) if c.get("mother") in (None, mother["id"])]
    wanted = d.between(1, 3) + (1 if d.chance(25) else 0)
    if len(have) >= wanted:
        return
    end = min([(1559, 11, 1), add_years(mother["born"], 40)] +
              [p["died"] for p in (father, mother) if p.get("died")])
    year = max(wedding[0] + 1, add_years(mother["born"], ADULT)[0])
    taken = {c["name"] for c in have}
    while len(have) < wanted:
        born = (year, d.between(1, 12), d.between(1, 28))
        if born >= end:
            break
        if not any(abs(c["born"][0] - born[0]) < 1 for c in world.children(father)):
            female = d.chance(50)
            dynasty = father["dynasty"]
            culture = world.culture(father)
            name = world.given_name(dynasty, culture, female, taken | world.house_names(dynasty))
            dip, mar, itr = world.attributes("child" if born > (1545, 1, 1) else "lord")
            child = world.make(name, dynasty, born, female=female, father=father["id"], mother=mother["id"],
                               dip=dip, mar=mar, itr=itr)
            if culture != story.DYNASTIES[dynasty][1] if dynasty else False:
                child["culture"] = culture
            if born < (1552, 1, 1) and d.chance(6):
                child["died"] = (born[0] + d.between(1, 7), d.between(1, 12), d.between(1, 28))
            taken.add(name)
            have.append(child)
        year += d.between(1, 4)


# ---------------------------------------------------------------------------------------------------------
# Courts: every landless character alive at a bookmark has a lord to serve


def explicit_employer(world, person, date):
    # The employer the person's own history gives him on the date (a wife's is her husband), or None.
    employer = None
    for when, who in person["employer"]:
        if when <= date:
            employer = who
    return employer


def court_of(world, person, date):
    """The landed lord whose court the person is at on the date, as the game places him at the start of a new
    game, or None: a lord is his own; else the employer his history names last (a wife's is set at her
    wedding), who must be alive and landed, for the game puts a courtier where his employer's land is; else a
    landless child serves his landed father, or his father's landed employer."""
    if world.landed_at(person["id"], date):
        return person["id"]
    employer = explicit_employer(world, person, date)
    if employer is not None:
        lord = world.people[employer]
        return employer if world.alive(lord, date) and world.landed_at(employer, date) else None
    # (A landed person whose history names another employer after his first land is taken for his own: see
    # own_courts.)
    father = world.people.get(person.get("father"))
    if father and world.alive(father, date):
        if world.landed_at(father["id"], date):
            return father["id"]
        lord = explicit_employer(world, father, date)
        if lord is not None and world.alive(world.people[lord], date) and world.landed_at(lord, date):
            return lord
    return None


def change_dates(world, leader, start, end):
    """The days in [start, end) on which the leader's court may change: his own employers, the lands he gains
    and loses, his death and his lords' deaths."""
    dates = {start}
    dates |= {w for w, _ in leader["employer"]}
    for key in world.ever_held(leader["id"]):
        dates |= {w for w, _, _ in world.held[key]}
    for _, lord in leader["employer"]:
        if world.people[lord].get("died"):
            dates.add(world.people[lord]["died"])
    if leader.get("died"):
        dates.add(leader["died"])
    return sorted(d for d in dates if start <= d < end)


def heir_court(world, leader, date):
    """Where the household of a leader who died on the date goes: to the new holder of his highest title, else
    to the court he served."""
    before = (date[0], date[1], date[2] - 1) if date[2] > 1 else (date[0], date[1] - 1, 28) if date[1] > 1 \
        else (date[0] - 1, 12, 28)
    titles = sorted(world.titles_at(leader["id"], before), key=lambda k: ("cdke".index(k[0]), k))
    for key in reversed(titles):
        heir = world.holder_at(key, date)
        if heir and heir != leader["id"] and world.alive(world.people[heir], date):
            return heir
    lord = court_of(world, leader, before)
    return lord if lord and lord != leader["id"] and world.alive(world.people[lord], date) else None


def follow(world, person, leader, start, end):
    """Keeps the person at the leader's court from start to end: a child at his father's, a wife at her
    husband's; when the leader dies, at his heir's."""
    for date in change_dates(world, leader, start, end):
        if not world.alive(person, date) or world.landed_at(person["id"], date):
            return
        lord = court_of(world, leader, date) if world.alive(leader, date) else heir_court(world, leader, date)
        # Written out even where the game would find the father's court itself: an employer from history
        # makes the person a courtier there (his host), which the game's own placing does not.
        if lord is None or lord == person["id"] or explicit_employer(world, person, date) == lord:
            continue
        person["employer"] = [(w, e) for w, e in person["employer"] if w != date] + [(date, lord)]
        person["employer"].sort()


def follow_courts(world):
    """The households: children live at their father's court until they come of age (a daughter until she
    weds), wives at their husband's. The men first, oldest first, so that a leader is settled before those
    who follow him."""
    for person in sorted(world.people.values(), key=lambda p: (p["female"], p["born"], p["id"])):
        weddings = [w for w, _ in world.spouses(person)]
        father = world.people.get(person.get("father"))
        if father:
            end = add_years(person["born"], ADULT)
            if person["female"] and weddings:
                end = min(end, weddings[0])
            follow(world, person, father, person["born"], end)
        if person["female"]:
            marriages = world.spouses(person)
            for i, (wedding, husband) in enumerate(marriages):
                end = marriages[i + 1][0] if i + 1 < len(marriages) else (1600, 1, 1)
                follow(world, person, world.people[husband], wedding, end)


def own_courts(world):
    """A person whose history names an employer becomes his own employer on the day he first holds land:
    history runs the titles before the people, so the named employer would otherwise stand."""
    for person in world.people.values():
        if not person["employer"]:
            continue
        gains = sorted(w for key in world.ever_held(person["id"]) for w, h, _ in world.held[key] if h == person["id"])
        for date in gains:
            before = [w for w in gains if w < date]
            if before and all(world.landed_at(person["id"], w) for w in before[-1:]):
                continue
            person["employer"] = [(w, e) for w, e in person["employer"] if w != date] + [(date, person["id"])]
            person["employer"].sort()


def settle_courts(world):
    """Gives an employer to every living landless character who has no court at a checkpoint, from the day he
    lost it: the lord of his kin's lands, else the head of his clan, else a relative's lord (see lost_court);
    a wife joins her husband's court, for spouses at two courts part. The men are placed first."""
    for checkpoint in CHECKPOINTS:
        for person in sorted(world.people.values(), key=lambda p: (p["female"], p["id"])):
            if not world.alive(person, checkpoint) or world.landed_at(person["id"], checkpoint):
                continue
            husband = next((world.people[h] for w, h in reversed(world.spouses(person))
                            if person["female"] and w <= checkpoint and world.alive(world.people[h], checkpoint)),
                           None)
            if husband:
                lord = court_of(world, husband, checkpoint)
                if lord is None or court_of(world, person, checkpoint) == lord:
                    continue
                since = max([w for w, _ in person["employer"] if w <= checkpoint] +
                            [w for w, _ in husband["employer"] if w <= checkpoint] +
                            [w for key in world.titles_at(lord, checkpoint) for w, h, _ in world.held[key]
                             if h == lord and w <= checkpoint])
            elif court_of(world, person, checkpoint) is None:
                since, lord = lost_court(world, person, checkpoint)
                if lord is None:
                    raise SystemExit("%s (%d) has no court on %s" % (person["name"], person["id"],
                                                                    date_text(checkpoint)))
                since = max([w for w, _ in person["employer"] if w <= checkpoint] + [since])
            else:
                continue
            # One entry of the same day gives way.
            person["employer"] = [(w, e) for w, e in person["employer"] if w != since] + [(since, lord)]
            person["employer"].sort()
            if court_of(world, person, checkpoint) != lord:
                raise SystemExit("%s (%d) finds no court on %s" % (person["name"], person["id"],
                                                                  date_text(checkpoint)))


def lost_court(world, person, checkpoint):
    # The date the person's court ended and the lord who takes him in.
    ends = []
    for key in ("father", "mother"):
        parent = world.people.get(person.get(key))
        if parent and parent.get("died") and parent["died"] <= checkpoint:
            ends.append(parent["died"])
    for when, who in person["employer"]:
        other = world.people[who]
        if other.get("died") and other["died"] <= checkpoint:
            ends.append(other["died"])
    for when, husband in world.spouses(person):
        other = world.people[husband]
        if other.get("died") and other["died"] <= checkpoint:
            ends.append(other["died"])
    since = max(ends + [person["born"]])
    kin = [world.people.get(person.get("father")), world.people.get(person.get("mother"))]
    kin += [world.people[h] for _, h in world.spouses(person)]
    kin += [world.people[e] for _, e in reversed(person["employer"])]
    # The lords of the titles he and his kin hold at some time: a man serves the lord whose land he will
    # get, a widow or orphan the heir of her husband's or father's lands.
    keys = sorted(k for k in world.held if any(h == person["id"] for _, h, _ in world.held[k]))
    for relative in kin:
        if relative:
            keys += sorted(k for k in world.held if any(h == relative["id"] for _, h, _ in world.held[k]))
    for dynasty in [person["dynasty"]] + [k["dynasty"] for k in kin if k]:
        if dynasty and "e_clanleader_%d" % dynasty in world.held:
            keys.append("e_clanleader_%d" % dynasty)
    for key in keys:
        lord = world.holder_at(key, checkpoint)
        if lord and lord != person["id"] and world.alive(world.people[lord], checkpoint):
            gained = max(when for when, who, _ in world.held[key] if who == lord and when <= checkpoint)
            return max(since, gained), lord
    # Else the court of a relative: a bride goes to her husband's family's court before the wedding.
    for relative in kin:
        lord = court_of(world, relative, checkpoint) if relative and world.alive(relative, checkpoint) else None
        if lord and lord != person["id"] and world.landed_at(lord, checkpoint):
            gained = max(when for key in world.titles_at(lord, checkpoint) for when, who, _ in world.held[key]
                         if who == lord and when <= checkpoint)
            return max(since, gained), lord
    return since, None


def add_late_families(world):
    """The story's late families and their title lines, after every draw: they change nothing grown before."""
    for person in story.LATE_PEOPLE:
        world.add(dict(person))
    for key in sorted(story.LATE_HELD):
        rows = [(parse_date(when), holder, liege) for when, holder, liege in story.LATE_HELD[key]]
        world.held[key] = sorted(world.held.get(key, []) + rows, key=lambda row: row[0])


# ---------------------------------------------------------------------------------------------------------
# Checks


def check(world):
    for key, rows in world.held.items():
        for i, (when, holder, _) in enumerate(rows):
            person = world.people[holder]
            if not world.alive(person, when) and not (person["born"] <= when and person.get("died") == when):
                raise SystemExit("%s gains %s on %s but is not alive" % (person["name"], key, date_text(when)))
            if person.get("died"):
                following = rows[i + 1][0] if i + 1 < len(rows) else None
                if following is None or following > person["died"]:
                    raise SystemExit("%s dies holding %s" % (person["name"], key))
    for person in world.people.values():
        for when, spouse in person["spouse"]:
            for who in (person, world.people[spouse]):
                if not world.alive(who, when):
                    raise SystemExit("%s marries on %s but is not alive" % (who["name"], date_text(when)))
        # An office is held at a lord's court: a lord who is his own employer would sit in his own council,
        # where his court's office step finds him as the holder and hands the office from courtier to
        # courtier every month.
        for when, job in person["jobs"]:
            if job.startswith("job_") and explicit_employer(world, person, when) == person["id"]:
                raise SystemExit("%s takes %s on %s in his own court" % (person["name"], job, date_text(when)))
        for key in ("father", "mother"):
            parent = world.people.get(person.get(key))
            if parent and (parent["born"] >= add_years(person["born"], -14) or
                           (parent.get("died") and parent["died"] < add_years(person["born"], -1))):
                raise SystemExit("%s cannot be the %s of %s" % (parent["name"], key, person["name"]))


def count_living(world, date):
    return sum(1 for p in world.people.values() if world.alive(p, date))


# ---------------------------------------------------------------------------------------------------------
# Writing


def write(relative, text, crlf=False):
    path = os.path.join(DATA, *relative.split("/"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = text.replace("\n", "\r\n") if crlf else text
    with open(path, "wb") as out:
        out.write(data.encode("cp1252"))


def clear_folder(relative):
    path = os.path.join(DATA, *relative.split("/"))
    os.makedirs(path, exist_ok=True)
    for name in os.listdir(path):
        if name.endswith(".txt"):
            os.remove(os.path.join(path, name))


def wrapped(comment, width=100):
    """The comment as "#" lines of at most `width` characters."""
    lines, line = [], "#"
    for word in comment.split():
        if len(line) + 1 + len(word) > width:
            lines.append(line)
            line = "#"
        line += " " + word
    return lines + [line]


def character_text(world, person):
    lines = []
    dynasty = person["dynasty"]
    house = story.DYNASTIES[dynasty][0] + " " if dynasty else ""
    lines += wrapped(person.get("note") or house + person["name"])
    lines.append("name = \"%s\"" % person["name"])
    if person["female"]:
        lines.append("female = yes")
    if dynasty:
        lines.append("dynasty = %d" % dynasty)
    lines.append("culture = %s" % world.culture(person))
    for key in ("father", "mother"):
        if person.get(key):
            lines.append("%s = %d" % (key, person[key]))
    lines.append("diplomacy = %d" % person["dip"])
    lines.append("martial = %d" % person["mar"])
    if person.get("wealth"):
        lines.append("wealth = %.1f" % person["wealth"])
    lines.append("intrigue = %d" % person["itr"])
    if person.get("health"):
        lines.append("health = %.1f" % person["health"])
    for trait in person["traits"]:
        lines.append("add_trait = %s" % trait)
    blocks = {}

    def block(date):
        return blocks.setdefault(date, [])

    block(person["born"]).append("birth = %s" % date_text(person["born"]))
    # The wedding before the employer of the same day: a marriage moves a spouse, the employer settles him.
    for when, spouse in person["spouse"]:
        block(when).append("add_spouse = %d" % spouse)
    for when, who in person["employer"]:
        block(when).append("employer = %d" % who)
    for when, job in person["jobs"]:
        block(when).append("give_job_title = \"%s\"" % job)
    for when, more in person["events"]:
        block(when).extend(more)
    if person.get("died"):
        block(person["died"]).append("death = %s" % date_text(person["died"]))
    for when in sorted(blocks):
        lines.append("%s = {" % date_text(when))
        seen = []
        for line in blocks[when]:
            if line not in seen:
                seen.append(line)
                lines.append("\t" + line)
        lines.append("}")
    return "\n".join(lines) + "\n"


def clan_of_title(world, key):
    # The dynasty of the clan title at the top of the title's first liege chain.
    for _ in range(8):
        if key.startswith("e_clanleader_"):
            return int(key.rsplit("_", 1)[1])
        rows = world.held.get(key)
        if not rows:
            return None
        key = rows[0][2] or ""
    return None


def title_text(world, key):
    rows = world.held[key]
    dynasty = clan_of_title(world, key)
    law = story.CLANS[dynasty][0] if dynasty in story.CLANS else "succ_primogeniture"
    lines = []
    if key.startswith("c_"):
        lines += ["# The county is named under its duchy again with each holder: a holder change moves it into the",
                  "# realm of the new holder's highest title."]
    lines.append("law = %s" % law)
    if rows[0][2]:
        lines.append("liege = %s" % rows[0][2])
    previous_holder, previous_liege = None, rows[0][2]
    for when, holder, liege in rows:
        body = []
        if holder != previous_holder:
            body.append("holder = %d" % holder)
        if liege and (key.startswith("c_") and holder != previous_holder or liege != previous_liege):
            body.append("liege = %s" % liege)
        lines.append("%s = {" % date_text(when))
        lines += ["\t" + line for line in body]
        lines.append("}")
        previous_holder, previous_liege = holder, liege or previous_liege
    return "\n".join(lines) + "\n"


def province_text(world, pid):
    name = geo.LAND[pid][0]
    comment, lines, dated = story.PROVINCE_STORIES.get(pid, (name, None, []))
    out = wrapped(comment) + ["culture = %s" % story.PROVINCE_CULTURES.get(pid, "Japanese")]
    if pid in geo.IMPASSABLE:
        return "\n".join(out) + "\n"
    out.append("title = %s" % county_key(pid))
    # The provinces of the first map keep what their histories have always said; the others get their
    # castles by their place in the realms, and their story's lines after them.
    if pid > 13:
        key = county_key(pid)
        extra = lines or []
        lines = ["building = palisade"]
        # The seat of a duchy its lord holds gets stone walls; a clan's seat a great keep behind them.
        holder = world.holder_at(key, START)
        if pid in story.GREAT_KEEPS or (DUCHY_SEATS.get(world.duchy_of[key]) == pid and any(
                world.holder_at(duchy, START) == holder for duchy in world.held if duchy.startswith("d_"))):
            lines.append("building = stone_walls")
        if pid in story.GREAT_KEEPS:
            lines.append("building = great_keep")
        if pid in story.HORSE_RANCHES:
            lines.append("building = horse_ranch")
        if pid in story.DRILL_YARDS:
            lines.append("building = drill_yard")
        lines += extra
    out += lines
    for when, more in dated:
        block = [line for line in more if not line.startswith("#")]
        out += [text for line in more if line.startswith("#") for text in wrapped(line[1:])]
        out.append("%s = {" % when)
        out += ["\t" + line for line in block]
        out.append("}")
    return "\n".join(out) + "\n"


def wars_text(comment, keys):
    out = wrapped(comment)
    for key in keys:
        name, rows = story.WARS[key]
        out.append("%s = {" % key)
        out.append("\tname = \"%s\"" % name)
        for when, lines in rows:
            out.append("\t%s = {" % when)
            out += ["\t\t" + line for line in lines]
            out.append("\t}")
        out.append("}")
    return "\n".join(out) + "\n"


def hostages_text():
    out = []
    for receiver, owing, start, end, comment in story.HOSTAGES:
        out += wrapped(comment) + ["hostage = {", "\tactor = %d" % receiver, "\trecipient = %d" % owing,
                "\tstart_date = %s" % start, "\tend_date = %s" % end, "}"]
    return "\n".join(out) + "\n"


def bookmarks_text():
    out = ["# The start dates a new game may begin on, with the clan heads offered to the player. Generated by",
           "# tools/gen_sample_world.py."]
    for key, date, heads, _, _ in story.BOOKMARKS:
        out += ["bookmark = {", "\tname = \"%s\"" % key, "\tdesc = \"%s_DESC\"" % key, "\tdate = %s" % date,
                "\tend_date = 1650.1.1"]
        out += ["\tcharacter = { id = %d type = 45 }" % head for head in heads]
        out.append("}")
    return "\n".join(out) + "\n"


def table_text(rows):
    lines = [";".join(["#CODE", "ENGLISH", "FRENCH", "GERMAN", "POLISH", "SPANISH", "ITALIAN", "SWEDISH",
                       "CZECH", "HUNGARIAN", "DUTCH", "PORTUGESE", "RUSSIAN", "FINNISH"]) + ";x"]
    for key, text in rows:
        if ";" in key or ";" in text:
            raise SystemExit("a cell may hold no ';': " + key)
        lines.append(";".join([key] + [text] * LANGUAGES) + ";x")
    return "".join(line + "\r\n" for line in lines)


# The ranks by tier read as the isles' own: a clan's head (the highest tier) is its daimyo, under him the
# regional commissioners (tandai), the provincial governors (shugo), the local lords (kokujin) and the
# stewards of estates (jito); the lord over all the isles would be the shogun.
TITLE_TEXTS = [
    ("NO_TITLE", "No title"), ("e_akitsu", "Akitsu"), ("e_clanleader", "Clan"), ("k_clanleader", "House"),
    ("e_akitsu_adj", "Akitsuan"), ("emperor_akitsu", "Shogun"), ("barony_of", "Estate of"),
    ("county_of", "District of"), ("duchy_of", "Province of"), ("kingdom_of", "Lands of"),
    ("empire_of", "Realm of"), ("baron", "Jito"), ("count", "Kokujin"), ("duke", "Shugo"), ("king", "Tandai"),
    ("emperor", "Daimyo"), ("e_clan", "Clan"), ("k_clan", "House"), ("job_chancellor", "Chancellor"),
    ("job_marshal", "Marshal"), ("job_spymaster", "Spymaster"), ("job_viceroy", "Viceroy"),
    ("title_regent", "Regent"), ("title_hatamoto", "Hatamoto"), ("title_wife_of_lord", "Lady of the House"),
    ("succ_primogeniture_title", "Primogeniture"), ("succ_feudal_elective_title", "Feudal Elective"),
]
# The seat of each duchy: its first county's province.
DUCHY_SEATS = {duchy: provinces[0] for _, _, duchies in KINGDOMS for duchy, provinces in duchies}


def localisation(world):
    titles = list(TITLE_TEXTS[:2])
    for kingdom, _, duchies in KINGDOMS:
        titles.append((kingdom, KINGDOM_NAMES[kingdom]))
        for duchy, provinces in duchies:
            titles.append((duchy, geo.LAND[provinces[0]][0]))
            titles += [(county_key(pid), geo.LAND[pid][0]) for pid in provinces]
    titles += TITLE_TEXTS[2:]
    write("localisation/titles.csv", table_text(titles))
    rows = []
    for key, _, _, name, description in story.BOOKMARKS:
        rows += [(key, name), (key + "_DESC", description)]
    write("localisation/history.csv", table_text(rows))


def cultures_text():
    def culture(key, colour, gfx, settings):
        clans = [story.DYNASTIES[d][0] for d in sorted(story.CLANS) if story.DYNASTIES[d][1] == key]
        lines = ["\t%s = {" % key, "\t\tcolor = { %d %d %d }" % colour, "\t\tgraphical_culture = %s" % gfx]
        lines += ["\t\t" + line for line in settings[:1] if line]
        lines += ["\t\tmale_names = { %s }" % " ".join(story.MALE_NAMES[key]),
                  "\t\tfemale_names = { %s }" % " ".join(story.FEMALE_NAMES[key])]
        lines += ["\t\t" + line for line in settings[1:]]
        return lines + ["\t\tclans = { %s }" % " ".join(clans), "\t}"]

    return "\n".join(
        ["# The cultures of the Akitsu isles, by culture group. The clans of each culture are the ruling houses",
         "# whose dynasties the start of the game sets up. Generated by tools/gen_sample_world.py.",
         "yamato_group = {"] +
        culture("Japanese", (200, 60, 60), "japanesegfx",
                ["graphical_unit_culture = japanesegfx", "male_patronym = \"no\"", "female_patronym = \"no\"",
                 "prefix = no", "pat_grf_name_chance = 25", "father_name_chance = 10"]) +
        culture("minase_folk", (70, 130, 200), "japanesegfx",
                ["", "from_dynasty_suffix = \"-shu\"", "mother_name_chance = 10"]) +
        ["}", "emishi_group = {"] +
        culture("emishi", (120, 150, 70), "emishigfx",
                ["graphical_unit_culture = emishigfx", "bastard_dynasty_prefix = \"Kita-\""]) +
        ["}"]) + "\n"


def main():
    world = World()
    landed = landed_titles_text(world)
    plan_titles(world)
    plan_councils(world)
    grow_families(world)
    follow_courts(world)
    own_courts(world)
    settle_courts(world)
    add_late_families(world)
    check(world)

    write("common/landed_titles.txt", landed)
    write("common/dynasties.txt", dynasties_text())
    clear_folder("history/characters")
    for pid in sorted(world.people):
        person = world.people[pid]
        write("history/characters/%d - %s.txt" % (pid, person["name"]), character_text(world, person))
    clear_folder("history/titles")
    for key in sorted(world.held):
        write("history/titles/%s.txt" % key, title_text(world, key))
    clear_folder("history/provinces")
    for pid in sorted(geo.LAND):
        write("history/provinces/%d - %s.txt" % (pid, geo.LAND[pid][0].split()[0]), province_text(world, pid))
    clear_folder("history/wars")
    for name in sorted(story.WAR_FILES):
        comment, keys = story.WAR_FILES[name]
        write("history/wars/" + name, wars_text(comment, keys))
    clear_folder("history/diplomacy")
    write("history/diplomacy/hostages.txt", hostages_text())
    write("common/bookmarks.txt", bookmarks_text())
    write("common/cultures.txt", cultures_text())
    localisation(world)
    for checkpoint in CHECKPOINTS:
        print("%s: %d living characters" % (date_text(checkpoint), count_living(world, checkpoint)))
    print("%d characters in all" % len(world.people))


if __name__ == "__main__":
    main()
