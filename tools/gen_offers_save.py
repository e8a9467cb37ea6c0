#!/usr/bin/env python3
"""Writes a save of the Akitsu isles with offers already decided by their computer-played recipients,
tests/fixtures/game/akitsu_offers.kdv, from the start save tests/fixtures/game/akitsu_start.kdv.

Each offer waits in its recipient's queue with the answer he chose and the day he gives it:

- Kurogane Kagenori (68) takes the white peace that Hinoe Masatora (63), his enemy of the Second Kanabe
  War, offers: the war ends with a truce;
- Mizusawa Sadamune (9) takes Asahara Nobuhide's (1) offer to exchange hostages: each clan holds a
  youth of the other's;
- the offer of vassalage that Asahara Nobusada (16), dead these nine years, made to Sadamune is declined
  on the spot;
- Ukon (106) gives his daughter Kikue (384) to Kurogane Kagehisa (69) in marriage;
- Norikage (124) betroths his daughter Kiyoko (258, thirteen) to Morinaga's (132) son Katsunori
  (292, thirteen);
- Asahara Nobuhide (1) grants the county of Ishizue to his courtier Korenobu (154), who takes it and
  rules from that day;
- Sadakatsu (122), the lord of Mikumo, has broken away from Tomoyuki (71) and founded a clan of his own
  (the save holds it founded, as sending the request does); Tomoyuki refuses the request and makes war
  on the new clan;
- Naokage (118), the lord of Iwakura, demands that his clan leader Kagenori (68) hand him the clan;
  refused, the clan falls into civil war.

With --kalrun, the program then loads the save and writes it again at once (days=0), which puts the
records in the form and key order that the game writes.

    tools/gen_offers_save.py [--kalrun build/kalrun] [--start ...] [--output ...]
"""
import os
import sys

import sampleworld
from gen_army_save import find, id_block, parse, write

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
START = os.path.join(ROOT, "tests", "fixtures", "game", "akitsu_start.kdv")
OUTPUT = os.path.join(ROOT, "tests", "fixtures", "game", "akitsu_offers.kdv")



def partners(first, second):
    """The two partners of a marriage offer, as its fields."""
    return (["extra_actor=", "{", "\tid=%d" % first, "\ttype=45", "}"] +
            ["extra_recipient=", "{", "\tid=%d" % second, "\ttype=45", "}"])


# The offers: recipient, keyword, actor, extra fields (raw lines), the recipient's choice, answer date.
OFFERS = [
    (68, "offer_peace_interaction", 63, ["peace_offer=", "{", "\ttype=2", "\tactor=63", "\trecipient=68", "}"],
     True, "1560.1.3"),
    (9, "offer_alliance_interaction", 1, [], True, "1560.1.4"),
    (9, "offer_vassalization_interaction", 16, [], False, "1560.1.5"),
    (106, "offer_marrige_interaction", 69, partners(69, 384), True, "1560.1.4"),
    (124, "offer_marrige_interaction", 132, partners(292, 258), True, "1560.1.4"),
    (154, "grant_landed_title_interaction", 1, ['landed_title="c_ishizue"'], True, "1560.1.5"),
    (71, "form_clan", 122, [], False, "1560.1.6"),
    (68, "usurp_title_interaction", 118, [], False, "1560.1.6"),
]
# The clan founded by the request to break away: its founder, his clan title (his own dynasty's, which
# nobody holds) and the titles of his that served his old liege and now serve the new clan.
FOUNDED_CLAN = (122, "e_clanleader_32", ["c_mikumo"])
# The first number the game hands to offers made after these.
NEXT_INTERACTION_ID = 100


def character(save, number):
    found = find(find(save, "character"), str(number))
    if found is None:
        sys.exit("character %d is missing from the start save" % number)
    return found


def interaction_record(keyword, actor, recipient, number, fields, tail):
    """A keyless record holding one interaction (its extra fields first), then the record's own lines."""
    body = fields + ["type=1",
                     "actor=", "{", "\tid=%d" % actor, "\ttype=45", "}",
                     "recipient=", "{", "\tid=%d" % recipient, "\ttype=45", "}",
                     "interaction_id=%d" % number]
    return (["{", "\t%s=" % keyword, "\t{"] + ["\t\t" + line for line in body] + ["\t}"] +
            ["\t" + line for line in tail] + ["}"])


def offer_lines(number, keyword, actor, recipient, fields, accepts, date):
    tail = (["ai_will_do=yes"] if accepts else []) + ['date="%s"' % date, 'added="1560.1.1"']
    return interaction_record(keyword, actor, recipient, number, fields, tail)


def found_clan(save):
    founder, clan, held = FOUNDED_CLAN
    titles = find(save, "title")
    block = find(titles, clan)
    if block is None or find(block, "holder") is not None:
        sys.exit("clan title %s is missing from the start save or already held" % clan)
    block.insert(0, ["holder", id_block(founder, 45)])
    for key in held:
        title = find(titles, key)
        if title is None:
            sys.exit("title %s is missing from the start save" % key)
        for item in title:
            if item[0] == "liege":
                item[1] = '"%s"' % clan


def offers(text):
    save = parse(text)
    found_clan(save)
    for recipient, _, actor, _, _, _ in OFFERS:
        if find(character(save, recipient), "rebel") is not None:
            sys.exit("recipient %d is a rebel: no offer reaches him" % recipient)
    blocks = {}
    for number, (recipient, keyword, actor, fields, accepts, date) in enumerate(OFFERS, 1):
        blocks.setdefault(recipient, []).extend(
            offer_lines(number, keyword, actor, recipient, fields, accepts, date))
    # The queues are written as a marker first and replaced by their keyless records afterwards.
    for recipient in blocks:
        character(save, recipient).append(["character_action", "@offers%d@" % recipient])
    for i, (key, value) in enumerate(save):
        if key == "interaction_id":
            save[i][1] = str(NEXT_INTERACTION_ID)
    lines = []
    for line in write(save):
        marker = line.strip()
        if marker.startswith("character_action=@offers"):
            recipient = int(marker[len("character_action=@offers"):-1])
            pad = line[:len(line) - len(line.lstrip("\t"))]
            lines += [pad + "character_action=", pad + "{"]
            lines += [pad + "\t" + record for record in blocks[recipient]]
            lines.append(pad + "}")
        else:
            lines.append(line)
    return "\n".join(lines) + "\n"


def main():
    sampleworld.derived_save_main(__doc__, START, OUTPUT, "offers", offers)


if __name__ == "__main__":
    main()
