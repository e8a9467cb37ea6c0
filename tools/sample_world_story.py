"""The hand-written story of the sample world, the Akitsu isles, 1488 to 1562: the houses, the clans and
their realms, the key characters with their lives, the wars, hostages and the bookmarks. tools/gen_sample_world.py
grows the rest around it (the minor vassals' houses, wives, children, councils and courts) and writes
data/. Every name and story here is the project's own.

The isles at the start of 1560: the Asahara hold the west of Akitsu under Nobuhide, who buried his
father in 1551; the Kiriya of Takase hold the middle, but Tadaoki's eldest son Tadatoshi has risen against
him with the eastern lands and taken the name Takamura, backed by his wife's kin, the Sakaki of the north
coast. The Mizusawa choose their heads: old Sadamune rules Minase and, through his nephew Yoshitaka, the
west of Tsukishima; his sons and nephews each count on the vote. In the south of Minase the Isogai head
Shigemasa is weak, and his half-brother Kaito of Minatogawa, son of a Namikawa mother, gathers men: in
1562 he rises under his mother's name. On Tsukishima the emishi Kitakami have pushed the old Iwate lords
onto the eastern cape, where the Iwate hold one castle and owe the Kitakami a hostage. In the south-east
the old, ailing Hinoe lord Masatora lost his heir Masanobu at the Kanabe ford in 1557; his grandson
Masachika is seven, and Masanobu's brother Masayori, named regent for the boy, has taken the war to the
Kurogane highlanders again. The Shiomi of Amagiri, Masachika's mother's kin, watch from their isle.
"""

# Coats of arms written in the dynasties file, as the statements of their blocks (indexes into the tables
# of data/interface/coats_of_arms.txt); every other house has arms generated from its id. The Kiriya's
# layer names only two colours: the game chooses all three from the house's id. The Honjo have no colour
# of their own and take the second colour of their arms.
COATS_OF_ARMS = {
    1: ["data = { 0 0 1 0 0 5 5 }"],
    2: ["template = 0", "layer = { texture = 1 texture_internal = 0 emblem = 0 color = 1 color = 5 }"],
    3: ["data = { 0 2 3 0 2 5 5 }"],
    9: ["template = 0", "layer = { texture = 0 texture_internal = 3 emblem = 6 color = 6 color = 7 color = 7 }"],
}

# Houses: id -> (name, culture, prestige, colour or None, comment). 1 to 14 rule clans or did; 15 on are
# the houses of vassals and courtiers. Culture keys as in data/common/cultures.txt.
DYNASTIES = {
    1: ("Asahara", "Japanese", 120, (190, 40, 40), None),
    2: ("Kiriya", "Japanese", 80, (40, 90, 170), None),
    3: ("Mizusawa", "Japanese", 60, (60, 150, 90), None),
    4: ("Takamura", "Japanese", 0, (150, 120, 40), "Taken by Tadatoshi of the Kiriya when he rose in 1559."),
    5: ("Isogai", "minase_folk", 40, (70, 130, 200), None),
    6: ("Namikawa", "minase_folk", 0, (110, 190, 220), "Kaito of the Isogai takes his mother's name in 1562."),
    7: ("Kitakami", "emishi", 50, (120, 150, 70), None),
    8: ("Iwate", "emishi", 30, (170, 120, 90), None),
    9: ("Honjo", "Japanese", 0, None, "A house without a clan, for the clans founded in play."),
    10: ("Umezawa", "Japanese", 0, None, "A house without a clan, for the clans founded in play."),
    11: ("Hinoe", "Japanese", 70, (230, 140, 30), None),
    12: ("Sakaki", "Japanese", 50, (140, 70, 160), None),
    13: ("Kurogane", "Japanese", 40, (90, 90, 100), None),
    14: ("Shiomi", "Japanese", 50, (40, 170, 160), None),
    # Vassal houses of Akitsu and Amagiri.
    15: ("Hayama", "Japanese", 0, None, None),
    16: ("Murase", "Japanese", 0, None, None),
    17: ("Tsutsumi", "Japanese", 0, None, None),
    18: ("Ogino", "Japanese", 0, None, None),
    19: ("Yoshiura", "Japanese", 0, None, None),
    20: ("Hirose", "Japanese", 0, None, None),
    21: ("Kamiya", "Japanese", 0, None, None),
    22: ("Nakazato", "Japanese", 0, None, None),
    23: ("Kasamatsu", "Japanese", 0, None, None),
    24: ("Tsuchida", "Japanese", 0, None, None),
    25: ("Sugiura", "Japanese", 0, None, None),
    26: ("Arakawa", "Japanese", 0, None, None),
    27: ("Fujieda", "Japanese", 0, None, None),
    28: ("Tomonaga", "Japanese", 0, None, None),
    29: ("Shimizu", "Japanese", 0, None, None),
    30: ("Kawabata", "Japanese", 0, None, None),
    31: ("Morozumi", "Japanese", 0, None, None),
    32: ("Iwamura", "Japanese", 0, None, None),
    33: ("Hamaoka", "Japanese", 0, None, None),
    34: ("Sanjo", "Japanese", 0, None, None),
    35: ("Tachikawa", "Japanese", 0, None, None),
    # Vassal houses of the Minase folk and the emishi.
    36: ("Uminoe", "minase_folk", 0, None, None),
    37: ("Shiokawa", "minase_folk", 0, None, None),
    38: ("Amabe", "minase_folk", 0, None, None),
    39: ("Sarukawa", "emishi", 0, None, None),
    40: ("Menashi", "emishi", 0, None, None),
}

# Given names by culture, for the people tools/gen_sample_world.py makes. The clans' title templates and
# the cultures of data/common draw from them too. Common names of the isles, none of them a famous man's.
MALE_NAMES = {
    "Japanese": ["Akimasa", "Chikayoshi", "Harukage", "Hidemoto", "Iekatsu", "Kagemochi", "Kanesato",
                 "Katsunori", "Kiyosada", "Korenobu", "Masaharu", "Michiyasu", "Mitsutada", "Morinaga",
                 "Motosada", "Munesato", "Naokage", "Norikage", "Sadakatsu", "Shigenao", "Sukenaga",
                 "Suminori", "Takasumi", "Takemune", "Tamekage", "Terukage", "Tokisada", "Toshitane",
                 "Tsunehide", "Ujiharu", "Yasunori", "Yorikado", "Yoshikado", "Yukimasa", "Zenjiro",
                 "Hikoemon", "Gonshiro", "Jinbei", "Magobei", "Rokuro", "Sahei", "Tosaku", "Ukon", "Yohei"],
    "minase_folk": ["Isamu", "Minoru", "Shigeru", "Tadashi", "Wataru", "Nagisa", "Urato", "Kaiji", "Shiosuke",
                    "Funamaru", "Isoji", "Namio", "Tomoe", "Chidori"],
    "emishi": ["Ekot", "Tunas", "Retar", "Upas", "Kamuyan", "Orumpe", "Pasekur", "Sirokani", "Ekasir",
               "Tokap", "Cuppe", "Nisatte"],
}
FEMALE_NAMES = {
    "Japanese": ["Aiko", "Chiyo", "Fuji", "Hanae", "Haruno", "Kiyoko", "Kotoha", "Matsue", "Midori",
                 "Natsu", "Omitsu", "Ran", "Sayo", "Shizuka", "Suzu", "Tae", "Tamaki", "Tomoe", "Ume",
                 "Yae", "Yukiko", "Kikue", "Asagao", "Hisa", "Koharu"],
    "minase_folk": ["Asa", "Mio", "Nami", "Shio", "Uta", "Umi", "Kaiko", "Sango"],
    "emishi": ["Mayun", "Sikinne", "Pirika", "Noyan", "Siretok", "Ukeni", "Esuni"],
}


def P(pid, name, dynasty, born, **fields):
    """A person: id, given name, house (0 for none), birth date and the fields of `fields`:
    female, culture, father, mother, died, dip, mar, itr, wealth, health, traits, employer (a list of
    (date, id)), spouse (a list of (date, id), written in this person's file), jobs (a list of (date,
    title key)), claims, events (a list of (date, [lines])) and note (the file's comment)."""
    person = {"id": pid, "name": name, "dynasty": dynasty, "born": born}
    person.update(fields)
    return person


# The key characters. 1 to 25 are those the sample world has had from the start; 18 is taken by the
# sakura mod's poet. Their stories are told in their notes.
PEOPLE = [
    # --- The Asahara of the west ---
    P(16, "Nobusada", 1, "1488.8.8", dip=6, mar=7, itr=6, traits=["patient"], died="1551.3.3",
      note="The clan leadership passes by the clan title's own history (e_clanleader_1)."),
    P(1, "Nobuhide", 1, "1510.3.2", father=16, dip=7, mar=9, itr=5, wealth=250.0,
      events=[("1551.3.3", ["is_clan_leader = yes"])]),
    P(2, "Oichi", 2, "1520.7.14", female=True, dip=8, mar=3, itr=6, wealth=20.0,
      spouse=[("1534.4.1", 1)], note="Oichi of the Kiriya, Tadaoki's cousin, wife of Nobuhide."),
    P(3, "Nobutada", 1, "1535.5.1", father=1, mother=2, dip=5, mar=7, itr=4, wealth=60.0,
      events=[("1553.2.1", ["add_trait = brave"])]),
    P(4, "Hatsu", 1, "1545.9.9", female=True, father=1, mother=2, dip=4, mar=1, itr=3),
    P(19, "Kaoru", 9, "1538.2.20", female=True, dip=6, mar=1, itr=5, spouse=[("1556.4.10", 3)],
      employer=[("1538.2.20", 16)],
      note="Kaoru of the Honjo, a house of the Asahara court, wife of the Asahara heir Nobutada."),
    P(20, "Nobumasa", 1, "1557.11.3", father=3, mother=19, dip=2, mar=3, itr=1,
      note="Nobumasa, the first son of Nobutada and Kaoru."),
    P(13, "Kansuke", 0, "1518.12.1", dip=9, mar=3, itr=8, wealth=35.0,
      employer=[("1545.1.1", 16), ("1551.3.3", 1)], jobs=[("1545.1.1", "job_chancellor")],
      note="Kansuke, a low-born scholar, chancellor of the Asahara for two heads."),
    P(26, "Nobuhisa", 1, "1514.8.20", father=16, dip=6, mar=6, itr=5, wealth=40.0, traits=["patient"],
      events=[("1551.1.1", ["add_objective = plot_seize_the_clan"])],
      note="Nobuhisa, Nobuhide's younger brother, lord of Hayase under his brother, who quietly gathers "
           "his house's men for a claim on the clan."),
    P(27, "Tsuru", 15, "1519.5.5", female=True, dip=5, mar=1, itr=4, spouse=[("1537.3.1", 26)],
      note="Tsuru of the Hayama, wife of Nobuhisa."),
    P(28, "Nobuyasu", 1, "1538.2.2", father=26, mother=27, dip=3, mar=9, itr=3, traits=["brave", "strong"],
      jobs=[("1558.6.1", "job_marshal")],
      note="Nobuyasu, Nobuhisa's son, marshal of the Asahara since the border war."),
    P(29, "Nobukata", 1, "1541.11.11", father=26, mother=27, dip=6, mar=5, itr=4, traits=["poet"]),
    P(30, "Munetsugu", 15, "1525.6.30", dip=5, mar=7, itr=4, wealth=30.0,
      note="Hayama Munetsugu, lord of Tsurumaki under the heir's province of Mizuho."),
    P(31, "Kiheiji", 19, "1527.1.9", dip=4, mar=3, itr=10, wealth=25.0, traits=["pupil_of_the_shadows"],
      employer=[("1552.1.1", 1)], jobs=[("1552.1.1", "job_spymaster")],
      note="Yoshiura Kiheiji, the Asahara spymaster, whose informants reach the Kiriya court."),

    # --- The Kiriya of Takase ---
    P(5, "Tadaoki", 2, "1515.1.20", dip=6, mar=8, itr=7, wealth=180.0, traits=["wrathful"],
      events=[("1540.1.1", ["is_clan_leader = yes"])]),
    P(6, "Matsu", 3, "1522.4.4", female=True, dip=9, mar=2, itr=5, wealth=15.0, spouse=[("1538.5.5", 5)],
      note="Matsu of the Mizusawa, Sadamune's niece, wife of Tadaoki."),
    P(7, "Tadatoshi", 2, "1540.2.11", father=5, mother=6, dip=5, mar=8, itr=5, wealth=45.0,
      events=[("1558.2.11", ["employer = 7"]),
              ("1559.6.1", ["is_civil_war_leader = yes", "dynasty = 4", "rebel = yes"])],
      note="Tadatoshi, Tadaoki's eldest son: given the eastern lands in 1558, he rose against his "
           "father the next summer under the name Takamura."),
    P(8, "Tadanao", 2, "1548.8.30", father=5, mother=6, dip=2, mar=3, itr=2,
      note="Tadanao, Tadaoki's younger son, owed to the Asahara as a hostage."),
    P(25, "Kiku", 2, "1546.8.15", female=True, father=5, mother=6, dip=6, mar=1, itr=5,
      note="Kiku, the daughter of Tadaoki and Matsu of the Kiriya, not yet of age."),
    P(14, "Genba", 0, "1524.5.17", dip=3, mar=11, itr=4, wealth=25.0, employer=[("1550.1.1", 5)],
      jobs=[("1550.1.1", "job_marshal")], note="Genba, a low-born spearman, marshal of the Kiriya."),
    P(32, "Masakage", 20, "1519.9.19", dip=6, mar=8, itr=4, wealth=60.0, traits=["patient"],
      note="Hirose Masakage, daimyo of Tokiwa, who kept faith with Tadaoki when the east rose."),
    P(33, "Kagetomo", 20, "1541.3.3", father=32, dip=5, mar=6, itr=5),
    P(34, "Sukemasa", 21, "1530.7.7", dip=4, mar=6, itr=6, wealth=20.0,
      note="Kamiya Sukemasa, lord of Umegaoka under the Hirose."),
    P(35, "Tadamasa", 2, "1511.10.10", dip=5, mar=5, itr=5, wealth=30.0, health=3.0,
      note="Tadamasa, Tadaoki's elder cousin, lord of Nakaoka."),
    P(36, "Genbei", 25, "1516.2.16", dip=8, mar=2, itr=6, wealth=20.0, traits=["scholar_of_the_court"],
      employer=[("1540.1.1", 5)], jobs=[("1541.1.1", "job_chancellor")],
      note="Sugiura Genbei, chancellor of the Kiriya."),

    # --- The Takamura, the risen east ---
    P(46, "Hanae", 12, "1542.4.2", female=True, father=73, dip=7, mar=2, itr=6, spouse=[("1558.9.1", 7)],
      note="Hanae of the Sakaki, wed to Tadatoshi in 1558: her kin back his rising."),
    P(47, "Ujimasa", 22, "1528.8.8", dip=4, mar=7, itr=5, wealth=20.0,
      note="Nakazato Ujimasa, lord of Hoshizora, the first of the Kiriya vassals to join Tadatoshi."),
    P(48, "Yorinobu", 23, "1523.12.12", dip=3, mar=9, itr=4, wealth=25.0, traits=["brave"],
      employer=[("1559.6.1", 7)], jobs=[("1559.6.1", "job_marshal")],
      note="Kasamatsu Yorinobu, lord of Kotonami and marshal of the Takamura."),

    # --- The Mizusawa, who elect their heads ---
    P(9, "Sadamune", 3, "1482.11.3", dip=8, mar=6, itr=9, wealth=210.0, health=1.0,
      events=[("1520.1.1", ["is_clan_leader = yes"])],
      note="Sadamune, head of the Mizusawa for forty years, old and failing."),
    P(17, "Aya", 3, "1490.2.2", female=True, dip=5, mar=2, itr=4, spouse=[("1510.6.1", 9)], died="1541.4.12"),
    P(10, "Sadayuki", 3, "1538.6.6", father=9, dip=6, mar=6, itr=6, wealth=30.0),
    P(15, "Sadatsugu", 3, "1541.4.12", father=9, dip=5, mar=7, itr=6, wealth=10.0,
      employer=[("1541.4.12", 9)]),
    P(12, "Nene", 3, "1550.3.3", female=True, father=9, dip=2, mar=0, itr=2, employer=[("1550.3.3", 9)]),
    P(43, "Yoshitsugu", 3, "1498.3.3", dip=5, mar=8, itr=4, died="1546.11.2",
      note="Yoshitsugu, Sadamune's younger brother, who settled the west of Tsukishima."),
    P(11, "Yoshitaka", 3, "1530.10.10", father=43, dip=4, mar=10, itr=3, wealth=70.0,
      note="Yoshitaka of the north, Sadamune's nephew, lord of the Northern Reach under his uncle."),
    P(21, "Sen", 10, "1534.6.1", female=True, dip=4, mar=2, itr=7, spouse=[("1551.3.15", 11)],
      note="Sen of the Umezawa, wife of Yoshitaka of Tsukishima."),
    P(22, "Yoshinari", 3, "1552.4.2", father=11, mother=21, dip=3, mar=5, itr=2,
      note="Yoshinari, the son of Yoshitaka and Sen."),
    P(23, "Kaede", 3, "1555.9.20", female=True, father=11, mother=21, dip=4, mar=1, itr=3,
      note="Kaede, the daughter of Yoshitaka and Sen."),
    P(42, "Yoshimori", 3, "1534.9.9", father=43, dip=4, mar=7, itr=5, wealth=20.0,
      note="Yoshimori, Yoshitaka's younger brother, lord of Tsukigase under him."),
    P(40, "Sadakiyo", 3, "1490.5.5", dip=5, mar=6, itr=5, died="1549.8.8",
      note="Sadakiyo, Sadamune's brother, first Mizusawa lord of Tomari."),
    P(39, "Sadaharu", 3, "1526.1.26", father=40, dip=7, mar=5, itr=7, wealth=50.0, traits=["patient"],
      note="Sadaharu of Tomari, Sadamune's nephew, who means to stand when the Mizusawa vote."),
    P(41, "Genzaburo", 26, "1532.2.2", dip=3, mar=7, itr=4, wealth=15.0,
      note="Arakawa Genzaburo, lord of Kasumi under Tomari."),
    P(24, "Ritsu", 12, "1541.2.14", female=True, father=72, dip=5, mar=2, itr=4,
      employer=[("1541.2.14", 72), ("1559.3.1", 10)],
      note="Ritsu of the Sakaki, a lady at the court of young Sadayuki of Shiokaze, who is not yet "
           "married."),

    # --- The Isogai of southern Minase, and the Namikawa grievance ---
    P(51, "Shigenaga", 5, "1480.1.1", dip=6, mar=6, itr=5, died="1533.9.9",
      note="Shigenaga, the Isogai head who took a Namikawa wife in his age."),
    P(53, "Shio", 6, "1500.4.4", female=True, dip=4, mar=1, itr=6, spouse=[("1522.2.2", 51)],
      died="1548.6.6", note="Shio of the Namikawa, Shigenaga's second wife, mother of Kaito."),
    P(49, "Shigemasa", 5, "1508.4.4", father=51, dip=4, mar=3, itr=5, wealth=60.0, traits=["craven"],
      note="Shigemasa, head of the Isogai since 1533: a careful man who gave Urashima to his own son "
           "rather than to his brother's."),
    P(50, "Shigetoki", 5, "1537.7.17", father=49, dip=5, mar=4, itr=4, wealth=15.0),
    P(52, "Kaito", 5, "1524.6.6", father=51, mother=53, dip=5, mar=9, itr=7, wealth=80.0,
      traits=["wrathful", "student_of_the_sword"],
      events=[("1562.6.1", ["is_civil_war_leader = yes", "dynasty = 6", "rebel = yes"])],
      note="Kaito of Minatogawa, Shigemasa's half-brother: in 1562 he rises under his mother's name, "
           "Namikawa."),
    P(54, "Takuma", 36, "1529.9.29", dip=3, mar=7, itr=5, wealth=15.0,
      note="Uminoe Takuma, lord of Shionome, Kaito's sworn man."),

    # --- The Kitakami and the Iwate of Tsukishima ---
    P(59, "Sirokani", 7, "1478.7.7", dip=5, mar=9, itr=4, died="1534.2.2",
      note="Sirokani, the Kitakami head who drove the Iwate onto the eastern cape."),
    P(55, "Tunas", 7, "1510.12.1", father=59, dip=6, mar=8, itr=5, wealth=70.0, traits=["hunter"]),
    P(56, "Orumpe", 7, "1535.4.4", father=55, dip=4, mar=8, itr=3, wealth=25.0, traits=["brave"]),
    P(58, "Pasekur", 7, "1515.6.6", father=59, dip=5, mar=6, itr=6, wealth=20.0),
    P(57, "Ekot", 39, "1526.3.3", dip=4, mar=6, itr=4, wealth=10.0,
      note="Sarukawa Ekot, lord of Menoko under the Kitakami heir."),
    P(60, "Retar", 8, "1494.2.2", dip=5, mar=4, itr=6, wealth=20.0, health=2.0,
      note="Retar, the old Iwate head, lord of the eastern cape and nothing more."),
    P(62, "Kamuyan", 8, "1518.8.8", father=60, dip=4, mar=6, itr=3, died="1550.2.2",
      note="Kamuyan, Retar's son, drowned on the sound."),
    P(61, "Upas", 8, "1544.5.5", father=62, dip=5, mar=5, itr=5,
      note="Upas, Retar's grandson and heir."),

    # --- The Hinoe of the south-east shore: a boy heir and his uncle ---
    P(63, "Masatora", 11, "1495.3.3", dip=7, mar=6, itr=5, wealth=90.0, health=1.5, traits=["ill"],
      note="Masatora, the old Hinoe head, ailing since his son fell at the Kanabe ford."),
    P(64, "Masanobu", 11, "1522.1.1", father=63, dip=6, mar=8, itr=4, died="1557.5.20",
      note="Masanobu, Masatora's heir, who fell at the Kanabe ford."),
    P(65, "Chiyo", 14, "1530.3.30", female=True, father=74, dip=6, mar=2, itr=5, spouse=[("1550.4.4", 64)],
      employer=[("1557.5.20", 63)],
      note="Chiyo of the Shiomi, Masanobu's widow, who raises his son at the Hinoe court."),
    P(66, "Masachika", 11, "1552.10.10", father=64, mother=65, dip=4, mar=3, itr=3,
      employer=[("1557.5.20", 63)],
      note="Masachika, Masanobu's son: the heir of the Hinoe at seven."),
    P(67, "Masayori", 11, "1529.11.1", father=63, dip=5, mar=8, itr=8, wealth=45.0, traits=["wrathful"],
      employer=[("1557.6.1", 63)],
      jobs=[("1557.6.1", "title_regent"), ("1557.6.1", "job_marshal")],
      note="Masayori, Masanobu's younger brother, named regent for the boy and marshal of the Hinoe; he "
           "took the war to the Kurogane again in 1559."),

    # --- The Kurogane of the eastern highlands ---
    P(70, "Kagemitsu", 13, "1494.4.4", dip=4, mar=8, itr=5, died="1545.1.15"),
    P(68, "Kagenori", 13, "1518.8.18", father=70, dip=4, mar=11, itr=5, wealth=60.0, traits=["brave"],
      note="Kagenori, head of the Kurogane highlanders, who won at the Kanabe ford."),
    P(69, "Kagehisa", 13, "1540.10.10", father=68, dip=5, mar=7, itr=4),

    # --- The Sakaki of the north coast ---
    P(73, "Tomoaki", 12, "1495.5.5", dip=7, mar=5, itr=6, died="1549.12.1"),
    P(71, "Tomoyuki", 12, "1521.1.21", father=73, dip=9, mar=5, itr=6, wealth=80.0,
      note="Tomoyuki, head of the Sakaki, who married his sister to Tadatoshi and backs the rising."),
    P(72, "Tomoharu", 12, "1520.2.20", father=73, dip=5, mar=7, itr=5, wealth=30.0,
      note="Tomoharu, Tomoyuki's elder half-brother by a concubine, daimyo of Kitaura."),

    # --- The Shiomi of Amagiri ---
    P(74, "Tokitsuna", 14, "1507.7.7", dip=7, mar=7, itr=5, wealth=110.0, traits=["hunter"],
      note="Tokitsuna, head of the Shiomi, master of the southern waters."),
    P(75, "Tokihide", 14, "1520.10.20", dip=5, mar=7, itr=6, wealth=40.0,
      note="Tokihide, Tokitsuna's cousin, daimyo of Sangoura."),
]

# The clans: dynasty -> (clan title law, the leaders' line [(date, id)], the top title of the realm and
# its own liege (the clan title), the comment of the clan title's history).
CLANS = {
    1: ("succ_primogeniture", [("1515.1.1", 16), ("1551.3.3", 1)]),
    2: ("succ_primogeniture", [("1540.1.1", 5)]),
    3: ("succ_feudal_elective", [("1520.1.1", 9)]),
    4: ("succ_primogeniture", [("1559.6.1", 7)]),
    5: ("succ_primogeniture", [("1508.1.1", 51), ("1533.9.9", 49)]),
    6: ("succ_primogeniture", [("1562.6.1", 52)]),
    7: ("succ_primogeniture", [("1505.1.1", 59), ("1534.2.2", 55)]),
    8: ("succ_primogeniture", [("1515.1.1", 60)]),
    11: ("succ_primogeniture", [("1521.1.1", 63)]),
    12: ("succ_primogeniture", [("1520.1.1", 73), ("1549.12.1", 71)]),
    13: ("succ_primogeniture", [("1520.1.1", 70), ("1545.1.15", 68)]),
    14: ("succ_primogeniture", [("1540.1.1", 74)]),
}

# The landed titles held in history: key -> (law, [(date, holder, liege or None)]). A holder of "house"
# (with the house's id and the county) is a line of lords that tools/gen_sample_world.py makes: a founder
# and his son, who succeeds him. Kingdoms and duchies are named under their clan title with each holder.
# Counties not named here are held by a made line of the house their entry in VASSAL_HOUSES names.
# The families told after the world has grown, which take no draws and leave the rest of it as it was: the
# Kurogane lord of Kanabe, dead of a fever in 1559, whose boy holds the county under his mother's regency,
# and the boy's half-brother with his young bride.
LATE_PEOPLE = [
    P(80, "Kagetomo", 13, "1522.3.9", father=70, dip=5, mar=6, itr=5, died="1559.8.1",
      employer=[("1522.3.9", 70), ("1545.1.15", 68), ("1550.1.1", 80)],
      note="Kagetomo, Kagenori's younger brother, lord of Kanabe, who died of a fever in the summer of 1559."),
    P(76, "Sayo", 12, "1536.6.2", female=True, dip=6, mar=2, itr=7, spouse=[("1552.5.1", 80)],
      employer=[("1536.6.2", 71), ("1552.5.1", 80), ("1559.8.1", 77)],
      note="Sayo of the Sakaki, Kagetomo's widow, who keeps Kanabe for her son until he comes of age."),
    P(77, "Kagemaru", 13, "1553.4.16", father=80, mother=76, dip=2, mar=3, itr=2,
      employer=[("1553.4.16", 80), ("1559.8.1", 77)],
      note="Kagemaru, the boy lord of Kanabe since his father's death, governed by a regent until he is of "
           "age."),
    P(78, "Sukemasa", 13, "1540.2.11", father=80, dip=5, mar=6, itr=4,
      employer=[("1540.2.11", 80), ("1559.8.1", 77)],
      note="Sukemasa, Kagetomo's elder son by a first wife, who serves his half-brother at Kanabe."),
    P(79, "Haru", 19, "1543.7.7", female=True, dip=4, mar=2, itr=5, spouse=[("1559.9.9", 78)],
      employer=[("1543.7.7", 68), ("1559.9.9", 77)],
      note="Haru of the Yoshiura, raised at the Kurogane court, Sukemasa's young bride, married the autumn before the game begins."),
]

# The title lines the late families add: Kanabe passes from Kagenori to his brother, then to the boy.
LATE_HELD = {
    "c_kanabe": [("1550.1.1", 80, "d_tetsuyama"), ("1559.8.1", 77, "d_tetsuyama")],
}


KEEP_HELD = {
    # The Asahara.
    "k_western": [("1515.1.1", 16, "e_clanleader_1"), ("1551.3.3", 1, "e_clanleader_1")],
    "d_asahara": [("1515.1.1", 16, "k_western"), ("1551.3.3", 1, "k_western")],
    "c_asahara": [("1515.1.1", 16, "d_asahara"), ("1551.3.3", 1, "d_asahara")],
    "c_kiriyama": [("1515.1.1", 16, "d_asahara"), ("1551.3.3", 1, "d_asahara")],
    "c_ishizue": [("1515.1.1", 16, "d_asahara"), ("1551.3.3", 1, "d_asahara")],
    "d_mizuho": [("1515.1.1", 16, "k_western"), ("1551.3.3", 1, "k_western"), ("1558.1.1", 3, "k_western")],
    "c_mizuho": [("1515.1.1", 16, "d_mizuho"), ("1551.3.3", 1, "d_mizuho"), ("1558.1.1", 3, "d_mizuho")],
    "c_hayase": [("1515.1.1", 16, "d_asahara"), ("1540.3.1", 26, "d_asahara")],
    "c_tsurumaki": [("1520.1.1", "house", "d_mizuho"), ("1549.1.1", 30, "d_mizuho")],
    # The Kiriya.
    "k_eastern": [("1540.1.1", 5, "e_clanleader_2")],
    "d_takase": [("1540.1.1", 5, "k_eastern")],
    "c_takase": [("1540.1.1", 5, "d_takase")],
    "c_hinokuni": [("1540.1.1", 5, "d_takase")],
    "c_nakaoka": [("1540.1.1", 35, "d_takase")],
    "d_tokiwa": [("1541.1.1", 32, "k_eastern")],
    "c_tokiwa": [("1541.1.1", 32, "d_tokiwa")],
    "c_umegaoka": [("1541.1.1", 32, "d_tokiwa"), ("1554.5.1", 34, "d_tokiwa")],
    # The Kiriya east, Tadatoshi's since 1558 and the Takamura's since his rising.
    "d_sakaori": [("1540.1.1", 5, "k_eastern"), ("1558.2.11", 7, "k_eastern"), ("1559.6.1", 7, "e_clanleader_4")],
    "c_sakaori": [("1540.1.1", 5, "d_sakaori"), ("1558.2.11", 7, "d_sakaori")],
    "c_isonami": [("1540.1.1", 5, "d_sakaori"), ("1558.2.11", 7, "d_sakaori")],
    "c_yomogi": [("1540.1.1", 5, "d_sakaori"), ("1558.2.11", 7, "d_sakaori")],
    "c_hoshizora": [("1540.1.1", 47, "d_sakaori")],
    "c_kotonami": [("1540.1.1", "house", "d_sakaori"), ("1552.7.1", 48, "d_sakaori")],
    # The Mizusawa.
    "k_minase": [("1520.1.1", 9, "e_clanleader_3")],
    "d_minase": [("1520.1.1", 9, "k_minase")],
    "c_minase": [("1520.1.1", 9, "d_minase")],
    "c_kazahaya": [("1520.1.1", 9, "d_minase"), ("1562.1.1", 15, "d_minase")],
    "c_shiokaze": [("1520.1.1", 9, "d_minase"), ("1559.2.1", 10, "d_minase")],
    "d_tomari": [("1520.1.1", 40, "k_minase"), ("1549.8.8", 39, "k_minase")],
    "c_tomari": [("1520.1.1", 40, "d_tomari"), ("1549.8.8", 39, "d_tomari")],
    "c_kasumi": [("1520.1.1", "house", "d_tomari"), ("1556.1.1", 41, "d_tomari")],
    "k_northern": [("1520.1.1", 9, "e_clanleader_3"), ("1555.1.1", 11, "e_clanleader_3")],
    "d_tsukishima": [("1520.1.1", 9, "k_northern"), ("1555.1.1", 11, "k_northern")],
    "c_tsukishima": [("1520.1.1", 9, "d_tsukishima"), ("1555.1.1", 11, "d_tsukishima")],
    "c_tsukigase": [("1520.1.1", 43, "d_tsukishima"), ("1546.11.2", 9, "d_tsukishima"),
                    ("1555.1.1", 42, "d_tsukishima")],
    # The Isogai.
    "d_yasuura": [("1508.1.1", 51, "e_clanleader_5"), ("1533.9.9", 49, "e_clanleader_5")],
    "c_yasuura": [("1508.1.1", 51, "d_yasuura"), ("1533.9.9", 49, "d_yasuura")],
    "c_sazanami": [("1508.1.1", 51, "d_yasuura"), ("1533.9.9", 49, "d_yasuura")],
    "c_urashima": [("1508.1.1", 51, "d_yasuura"), ("1533.9.9", 49, "d_yasuura"), ("1556.3.1", 50, "d_yasuura")],
    "d_minatogawa": [("1508.1.1", 51, "e_clanleader_5"), ("1533.9.9", 49, "e_clanleader_5"), ("1545.4.1", 52, "e_clanleader_5"),
                     ("1562.6.1", 52, "e_clanleader_6")],
    "c_minatogawa": [("1508.1.1", 51, "d_minatogawa"), ("1533.9.9", 49, "d_minatogawa"),
                     ("1545.4.1", 52, "d_minatogawa")],
    "c_kaigara": [("1508.1.1", 51, "d_minatogawa"), ("1533.9.9", 49, "d_minatogawa"),
                  ("1545.4.1", 52, "d_minatogawa")],
    "c_shionome": [("1508.1.1", "house", "d_minatogawa"), ("1551.1.1", 54, "d_minatogawa")],
    # The Kitakami.
    "d_nupuri": [("1505.1.1", 59, "e_clanleader_7"), ("1534.2.2", 55, "e_clanleader_7")],
    "c_nupuri": [("1505.1.1", 59, "d_nupuri"), ("1534.2.2", 55, "d_nupuri")],
    "c_ositora": [("1505.1.1", 59, "d_nupuri"), ("1534.2.2", 55, "d_nupuri")],
    "c_sarunai": [("1505.1.1", 59, "d_nupuri"), ("1534.2.2", 58, "d_nupuri")],
    "d_kamuiwa": [("1524.9.1", 59, "e_clanleader_7"), ("1534.2.2", 55, "e_clanleader_7"),
                  ("1556.1.1", 56, "e_clanleader_7")],
    "c_kamuiwa": [("1524.9.1", 59, "d_kamuiwa"), ("1534.2.2", 55, "d_kamuiwa"), ("1556.1.1", 56, "d_kamuiwa")],
    "c_menoko": [("1524.9.1", "house", "d_kamuiwa"), ("1553.3.3", 57, "d_kamuiwa")],
    # The Iwate: the cape is all that is left of them.
    "c_ikoro": [("1515.1.1", 60, "e_clanleader_8")],
    # The Hinoe.
    "d_hinode": [("1521.1.1", 63, "e_clanleader_11")],
    "c_hinode": [("1521.1.1", 63, "d_hinode")],
    "c_minamihara": [("1521.1.1", 63, "d_hinode")],
    "c_akatsuki": [("1521.1.1", 63, "d_hinode"), ("1550.1.1", 64, "d_hinode"), ("1557.5.20", 67, "d_hinode")],
    # The Kurogane.
    "d_tetsuyama": [("1520.1.1", 70, "e_clanleader_13"), ("1545.1.15", 68, "e_clanleader_13")],
    "c_tetsuyama": [("1520.1.1", 70, "d_tetsuyama"), ("1545.1.15", 68, "d_tetsuyama")],
    "c_kanabe": [("1520.1.1", 70, "d_tetsuyama"), ("1545.1.15", 68, "d_tetsuyama")],
    "c_kurosawa": [("1520.1.1", 70, "d_tetsuyama"), ("1545.1.15", 68, "d_tetsuyama"), ("1558.1.1", 69, "d_tetsuyama")],
    # The Sakaki.
    "d_sakakino": [("1520.1.1", 73, "e_clanleader_12"), ("1549.12.1", 71, "e_clanleader_12")],
    "c_sakakino": [("1520.1.1", 73, "d_sakakino"), ("1549.12.1", 71, "d_sakakino")],
    "c_kiyose": [("1520.1.1", 73, "d_sakakino"), ("1549.12.1", 71, "d_sakakino")],
    "d_kitaura": [("1520.1.1", 73, "e_clanleader_12"), ("1545.5.5", 72, "e_clanleader_12")],
    "c_kitaura": [("1520.1.1", 73, "d_kitaura"), ("1545.5.5", 72, "d_kitaura")],
    # The Shiomi.
    "d_amagiri": [("1540.1.1", 74, "e_clanleader_14")],
    "c_amagiri": [("1540.1.1", 74, "d_amagiri")],
    "c_kirisame": [("1540.1.1", 74, "d_amagiri")],
    "d_sangoura": [("1540.1.1", 75, "e_clanleader_14")],
    "c_sangoura": [("1540.1.1", 75, "d_sangoura")],
}

# The other counties: key -> (the house of its lords, its liege title, the year the son took over).
VASSAL_HOUSES = {
    "c_akebono": (16, "d_mizuho", 1550),
    "c_shiozaki": (17, "d_asahara", 1547),
    "c_hanamori": (18, "d_asahara", 1553),
    "c_kawazoe": (24, "d_takase", 1549),
    "c_ashibe": (21, "d_tokiwa", 1546),
    "c_isohama": (27, "d_minase", 1552),
    "c_fukaura": (29, "d_minase", 1544),
    "c_yozora": (28, "d_tsukishima", 1551),
    "c_sakuragawa": (30, "d_hinode", 1548),
    "c_iwakura": (31, "d_tetsuyama", 1555),
    "c_mikumo": (32, "d_sakakino", 1550),
    "c_shinobu": (33, "d_kitaura", 1547),
    "c_hamayu": (34, "d_amagiri", 1552),
    "c_umikaze": (35, "d_sangoura", 1549),
    "c_tokonatsu": (38, "d_sangoura", 1543),
}

# The councils of the clan leaders: dynasty -> offices the story does not fill, each given to a courtier
# made for it (from the house named, 0 for a low-born man) on the date.
COUNCILS = {
    1: [],
    2: [("job_spymaster", 24, "1549.1.1")],
    3: [("job_chancellor", 0, "1530.1.1"), ("job_marshal", 27, "1552.1.1"), ("job_spymaster", 3, "1555.1.1")],
    4: [("job_chancellor", 22, "1559.6.1")],
    5: [("job_chancellor", 37, "1540.1.1"), ("job_marshal", 38, "1548.1.1")],
    7: [("job_chancellor", 40, "1536.1.1"), ("job_marshal", 39, "1540.1.1")],
    8: [("job_chancellor", 40, "1540.1.1")],
    11: [("job_chancellor", 30, "1540.1.1"), ("job_spymaster", 0, "1550.1.1")],
    12: [("job_chancellor", 32, "1550.1.1"), ("job_marshal", 12, "1550.1.1")],
    13: [("job_chancellor", 0, "1546.1.1"), ("job_marshal", 13, "1546.1.1"), ("job_spymaster", 31, "1550.1.1")],
    14: [("job_chancellor", 34, "1541.1.1"), ("job_marshal", 14, "1541.1.1")],
}


def war(name, attacker, defender, start, battle=None, end=None):
    """A war of history: (name, [(date, [war history lines])]) from its parties (character ids), its start,
    its battle (date, name, province id) and its end; a war without an end goes on."""
    rows = [(start, ["add_attacker = %d" % attacker, "add_defender = %d" % defender])]
    if battle:
        when, title, location = battle
        rows.append((when, ["battle = {", "\tname = \"%s\"" % title, "\tlocation = %d" % location, "}"]))
    if end:
        rows.append((end, ["rem_attacker = %d" % attacker, "rem_defender = %d" % defender]))
    return (name, rows)


# Wars of history, with the clan heads who led them.
WARS = {
    "eastern_cape_war": war("War of the Eastern Cape", 59, 60, "1521.4.1", ("1522.8.1", "Battle of Menoko", 57),
                            "1524.9.1"),
    "strait_raids": war("The Sazanami Raids", 9, 49, "1549.5.1", ("1549.9.9", "Battle of Sazanami Bay", 45),
                        "1550.3.1"),
    "border_war": war("Kiriya-Mizusawa Border War", 5, 9, "1557.4.1", ("1557.9.12", "Battle of Kazahaya", 10),
                      "1558.6.1"),
    "kanabe_war": war("Kanabe War", 68, 63, "1556.3.1", ("1557.5.20", "Battle of the Kanabe Ford", 32),
                      "1557.10.1"),
    "civil_war": war("Civil War of the Kiriya", 5, 7, "1559.6.1"),
    "second_kanabe_war": war("Second Kanabe War", 63, 68, "1559.11.1"),
    "namikawa_rising": war("Civil War of the Isogai", 49, 52, "1562.6.1"),
}
WAR_FILES = {
    "kiriya_wars.txt": ("The wars of the Kiriya: the border war with the Mizusawa, ended by a truce, and "
                        "Tadatoshi's rising with Sakaori, which goes on at the start.",
                        ["border_war", "civil_war"]),
    "island_wars.txt": ("The wars of the other isles: the Kitakami against the Iwate, the Mizusawa raids on "
                        "the Isogai, the Kanabe wars of the Hinoe and the Kurogane, and Kaito's rising.",
                        ["eastern_cape_war", "strait_raids", "kanabe_war", "second_kanabe_war",
                         "namikawa_rising"]),
}

# Hostages owed: (receiver, owing ruler, start, end, comment).
HOSTAGES = [
    (1, 5, "1558.10.1", "1565.1.1",
     "After the border war the Kiriya owe the Asahara a hostage as a pledge of peace: when the game begins, "
     "Tadaoki sends the courtier he is expected to part with, his younger son Tadanao, to the Asahara "
     "court."),
    (9, 49, "1550.4.1", "1566.1.1", "The Isogai owe the Mizusawa a hostage since the Sazanami raids."),
    (55, 60, "1524.9.1", "1570.1.1", "The Iwate owe the Kitakami a hostage since the War of the Eastern Cape."),
]

# The bookmarks: (key, date, the clan heads offered, name, description).
BOOKMARKS = [
    ("BM_ASAHARA_SUCCESSION", "1551.6.1", [1, 9, 5, 63],
     "The Asahara Succession",
     "Old Nobusada is dead and his son Nobuhide must hold the western clan together, while the Kiriya grow "
     "strong in the middle of Akitsu."),
    ("BM_SCATTERED_CLANS", "1560.1.1", [1, 5, 7, 9, 63, 49],
     "The Scattered Clans",
     "No clan holds more than a handful of the isles, and every lord watches his neighbours."),
    ("BM_KAZAHAYA_GRANT", "1563.1.1", [5, 15, 52],
     "The Kazahaya Grant",
     "The Mizusawa head has given Kazahaya to his youngest son, the Kiriya war drags on, and Kaito of the "
     "Namikawa has risen against his brother."),
]

# The houses whose men share the first part of their given names, as many houses of the isles do; the
# other houses take whole names from MALE_NAMES.
NAME_PARTS = {1: "Nobu", 2: "Tada", 3: "Sada", 4: "Tada", 5: "Shige", 11: "Masa", 12: "Tomo", 13: "Kage",
              14: "Toki"}
NAME_ENDINGS = ["hira", "mitsu", "kata", "tsune", "mori", "haru", "yoshi", "aki", "kazu", "fusa", "zane",
                "moto", "tsugu", "kiyo", "taka", "chika", "hiro", "sumi", "teru", "nori", "yasu", "tomo"]
# Names the houses do not give, for being their own heads' or too well known elsewhere.
NAMES_NOT_GIVEN = {"Nobunaga", "Nobuyuki", "Nobutaka", "Tadakatsu", "Tadateru", "Tadatsugu", "Sadamitsu",
                   "Masamune", "Masayuki", "Masanori", "Kagekatsu", "Kageharu", "Tomonobu", "Shigeharu",
                   "Masahiro", "Tadaharu", "Tokiyori", "Tokimune", "Tomomori"}

# What the province histories say beyond their culture and county: id -> (comment, undated lines,
# [(date, [lines])]). Provinces 1 to 13 keep what they have said from the start, castles included; the
# others' lines come after the castles their place in the realms gives them.
PROVINCE_STORIES = {
    1: ("Asahara", ["revolt_risk = 30", "building = palisade", "building = stone_walls"], [
        ("1558.5.1", ["building = great_keep"]),
        ("1559.10.1", ["# The autumn levies stirred the villages; the unrest lasts into the summer (150 days "
                       "from the start).",
                       "effect = { add_province_modifier = { name = peasant_unrest duration = 150 } }"]),
    ]),
    2: ("Kiriyama", ["revolt_risk = 5", "building = palisade"], [
        ("1555.4.8", ["# The shrine festival of Kiriyama is held every year and keeps the minase folk content.",
                      "effect = { add_province_modifier = { name = temple_festival duration = -1 hidden = yes } }"]),
    ]),
    3: ("Mizuho", ["building = palisade"], [("1559.9.1", ["building = drill_yard"])]),
    4: ("Takase", ["building = palisade", "building = stone_walls", "building = horse_ranch"], []),
    5: ("Hinokuni", ["building = palisade"], [
        ("1559.9.1", ["# The Hino river broke its banks in the autumn rains (100 days from the start).",
                      "effect = { add_province_modifier = { name = river_flood duration = 100 } }"]),
    ]),
    6: ("Sakaori", ["building = palisade", "building = stone_walls"], []),
    7: ("Isonami", [], []),
    8: ("Yomogi", ["building = palisade"], []),
    9: ("Minase", ["building = palisade", "building = stone_walls", "building = gun_smithy"], [
        ("1561.4.1", ["revolt_risk = 2.0"]),
        ("1559.12.1", ["# Pirates from the strait prey on the Minase boats until the spring (90 days from the "
                       "start).",
                       "effect = { add_province_modifier = { name = pirate_raids duration = 90 } }"]),
    ]),
    10: ("Kazahaya", ["building = palisade"], []),
    11: ("Shiokaze", [], []),
    12: ("Tsukishima", ["building = palisade", "building = horse_ranch"], [
        ("1559.9.20", ["# Two good years on the northern fields: the harvest lasts into 1562 (730 days from the "
                       "start).",
                       "effect = { add_province_modifier = { name = bountiful_harvest duration = 730 } }"]),
    ]),
    13: ("Kurogane Peaks", [], []),
    32: ("Kanabe", [], [
        ("1557.6.1", ["# The Kurogane raised new walls over the ford they won.",
                      "effect = { add_province_modifier = { name = new_castle_walls duration = -1 } }"]),
    ]),
    45: ("Sazanami", [], [
        ("1559.8.1", ["# Kaito's men stir the villages against Shigemasa's tax-gatherers.",
                      "effect = { add_province_modifier = { name = peasant_unrest duration = 400 } }"]),
    ]),
    58: ("Ikoro", ["revolt_risk = 2"], [
        ("1559.9.1", ["# The cape's thin fields failed again: the Iwate are poorer than ever (300 days from the "
                      "start).",
                      "effect = { add_province_modifier = { name = failed_harvest duration = 300 } }"]),
    ]),
    59: ("Amagiri", [], [
        ("1555.1.1", ["# The southern pirates pay the Shiomi to pass; the raids on Amagiri's own boats stopped.",
                      "revolt_risk = 0.5"]),
    ]),
}
# Cultures of the provinces whose people are not Japanese.
PROVINCE_CULTURES = {
    2: "minase_folk", 13: "emishi", 40: "emishi",
    45: "minase_folk", 46: "minase_folk", 47: "minase_folk", 48: "minase_folk", 49: "minase_folk",
    50: "minase_folk",
    53: "emishi", 54: "emishi", 55: "emishi", 56: "emishi", 57: "emishi", 58: "emishi",
}
# Clan seats with a great keep; the seats of held duchies get stone walls, the plains of the north horse
# ranches, some other castles drill yards.
GREAT_KEEPS = [31, 35, 59, 27, 50, 53]
HORSE_RANCHES = [53, 55, 20, 44]
DRILL_YARDS = [22, 48, 62, 36]
