#!/usr/bin/env python3
"""Synthesises the sample world's sound effects and music.

Effects: 16-bit PCM mono WAV files at 11025 Hz in data/sound/, each a short synthesised tone, chord,
drum or noise burst. Music: short pieces on a pentatonic scale, written as WAV and encoded to MP3 at a
low bit rate with Debian's `lame` (music/Kaldera_Main.mp3, two calm pieces, one battle piece). Also
writes data/interface/sound.sfx, which names every sound the game plays with the files above.

Deterministic: the same script writes the same samples (noise comes from a fixed linear congruential
generator); the MP3 bytes depend on the lame version only.
"""

import math
import os
import struct
import subprocess
import sys
import tempfile
import wave

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
DATA = os.path.join(ROOT, "data")
RATE = 11025


class Noise:
    """A fixed linear congruential generator giving values in -1..1."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) / float(1 << 23) - 1.0


def envelope(i, n, attack=0.01, release=0.3):
    t = i / RATE
    length = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (length - t) / (length * release)) if release > 0 else 1.0
    return max(0.0, a * r)


def tone(freqs, seconds, volume=0.5, decay=0.0, attack=0.005, release=0.3, bend=0.0):
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        s = 0.0
        for f in freqs:
            s += math.sin(2 * math.pi * (f * t + 0.5 * bend * t * t))
        s /= len(freqs)
        s *= envelope(i, n, attack, release) * math.exp(-decay * t)
        out.append(s * volume)
    return out


def noise_burst(seconds, volume=0.5, decay=20.0, seed=1, smooth=0.0):
    n = int(seconds * RATE)
    gen = Noise(seed)
    out = []
    last = 0.0
    for i in range(n):
        v = gen.next()
        last = last * smooth + v * (1.0 - smooth)
        out.append(last * volume * math.exp(-decay * i / RATE) * envelope(i, n, 0.001, 0.2))
    return out


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def sequence(*parts, gap=0.0):
    out = []
    for p in parts:
        out.extend(p)
        out.extend([0.0] * int(gap * RATE))
    return out


def write_wav(path, samples, rate=RATE):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)


# The effect files: name -> samples.
def effects():
    return {
        "click.wav": tone([1800], 0.03, 0.6, decay=80, release=0.5),
        "button_soft.wav": tone([1200, 1800], 0.05, 0.5, decay=60),
        "window_open.wav": tone([440, 660], 0.12, 0.4, bend=1500),
        "window_close.wav": tone([660, 440], 0.12, 0.4, bend=-1500),
        "drum.wav": mix(tone([70], 0.35, 0.9, decay=9), noise_burst(0.08, 0.3, 40, seed=7, smooth=0.6)),
        "march.wav": sequence(*(noise_burst(0.05, 0.5, 60, seed=s, smooth=0.8) for s in (2, 3, 4)), gap=0.09),
        "error.wav": tone([180, 190], 0.25, 0.5, decay=3),
        "gong.wav": tone([196, 294, 392, 523], 0.9, 0.5, decay=2.5, release=0.5),
        "chime_up.wav": sequence(tone([523], 0.12, 0.5, decay=10), tone([659], 0.12, 0.5, decay=10),
                                 tone([784], 0.25, 0.5, decay=6)),
        "chime_down.wav": sequence(tone([784], 0.12, 0.5, decay=10), tone([622], 0.12, 0.5, decay=10),
                                   tone([523], 0.25, 0.5, decay=6)),
        "coins.wav": sequence(*(tone([2600 + 300 * k], 0.05, 0.4, decay=50) for k in range(4)), gap=0.03),
        "flute.wav": tone([587, 880], 0.5, 0.4, attack=0.05, release=0.4),
        "bell.wav": tone([880, 1320, 2200], 0.6, 0.4, decay=5),
        "sword.wav": mix(noise_burst(0.15, 0.5, 25, seed=11, smooth=0.2), tone([2900, 3400], 0.15, 0.3, decay=30)),
        "musket.wav": noise_burst(0.3, 0.9, 14, seed=13, smooth=0.5),
        "cannon.wav": mix(noise_burst(0.6, 0.9, 6, seed=17, smooth=0.92), tone([45], 0.6, 0.6, decay=5)),
    }


# The sound definitions: name, file, and extra keys.
SOUNDS = [
    ("click", "click.wav", {}),
    ("sample_click", "button_soft.wav", {"volume": 80}),
    ("sample_open", "window_open.wav", {}),
    ("sample_close", "window_close.wav", {}),
    ("army_selected", "drum.wav", {"voicetype": "single"}),
    ("army_move", "march.wav", {"voicetype": "single"}),
    ("illegal_moveorder", "error.wav", {"voicetype": "single"}),
    ("disband_unit", "drum.wav", {"pitch": 8000}),
    ("transferregimentship", "march.wav", {"pitch": 13000}),
    ("character_death", "gong.wav", {"voicetype": "single", "volume": 90}),
    ("we_start_war", "drum.wav", {"volume": 100, "pitch": 6000}),
    ("other_start_war", "gong.wav", {"pitch": 9000}),
    ("diplomaticsuccess", "chime_up.wav", {}),
    ("diplomaticfailure", "chime_down.wav", {}),
    ("diplomaticoffer", "flute.wav", {}),
    ("historical_event", "gong.wav", {"volume": 70}),
    ("events_general", "bell.wav", {}),
    ("building_completed", "chime_up.wav", {"pitch": 13000}),
    ("money_in", "coins.wav", {}),
    ("money_out", "coins.wav", {"pitch": 8500}),
    ("revolt", "drum.wav", {"pan": -2000}),
    ("country_select", "bell.wav", {"pitch": 9000}),
    ("connecting", "flute.wav", {"pitch": 8000, "voicetype": "single"}),
    ("chat_sent", "click.wav", {"pitch": 15000}),
]
for kind, file, count in (("cannon", "cannon.wav", 2), ("swordhit", "sword.wav", 6), ("musket", "musket.wav", 6)):
    for n in range(count):
        SOUNDS.append(("battle_event_%s_%d" % (kind, n), file,
                       {"pitch": 11025 + (n - count // 2) * 700, "pan": (n * 3000) % 8000 - 4000, "volume": 60}))
# The loop under an open battle or an assault: the war drum, low and quiet.
SOUNDS.append(("battle_background", "drum.wav", {"volume": 40, "pitch": 7000}))


def write_sfx(path):
    lines = ["# The game's sound effects: each block names a sound and its wave file in the sound folder.",
             "# Keys: file, voicetype (\"single\": one voice, else up to 64 at once), volume (percent),",
             "# pitch (playback frequency in Hz), pan (-10000 left to 10000 right).", ""]
    for name, file, extra in SOUNDS:
        lines.append("%s = {" % name)
        lines.append("\tfile = \"%s\"" % file)
        for key in ("voicetype", "volume", "pitch", "pan"):
            if key in extra:
                value = extra[key]
                lines.append("\t%s = %s" % (key, ('"%s"' % value) if isinstance(value, str) else value))
        lines.append("}")
    with open(path, "w", newline="\r\n") as out:
        out.write("\n".join(lines) + "\n")


# Music: a pentatonic melody over a drone, per piece.
SCALE = [293.66, 329.63, 392.0, 440.0, 493.88, 587.33, 659.25, 783.99]


def piece(seed, seconds, tempo, drone, battle=False):
    gen = Noise(seed)
    beat = 60.0 / tempo
    notes = []
    t = 0.0
    while t < seconds - beat:
        k = int((gen.next() + 1.0) * 3.99)
        notes.append(tone([SCALE[k]], beat * 0.95, 0.25, decay=1.5 if not battle else 4, attack=0.02))
        t += beat
    melody = sequence(*notes)
    bed = tone([drone, drone * 1.5], seconds, 0.15, attack=0.5, release=0.2)
    parts = [melody, bed]
    if battle:
        hits = []
        for i in range(int(seconds / (beat * 2))):
            hits.extend(tone([60], beat * 2, 0.5, decay=8))
        parts.append(hits)
    return mix(*parts)


MUSIC = [
    ("Kaldera_Main.mp3", 101, 8.0, 84, 146.83, False),
    (os.path.join("Calm", "Morning_Tide.mp3"), 202, 6.0, 72, 130.81, False),
    (os.path.join("Calm", "Cedar_Garden.mp3"), 303, 6.0, 66, 110.0, False),
    (os.path.join("Battle", "Drums_of_the_Pass.mp3"), 404, 6.0, 120, 98.0, True),
]


def main():
    sound_dir = os.path.join(DATA, "sound")
    for name, samples in effects().items():
        write_wav(os.path.join(sound_dir, name), samples)
    write_sfx(os.path.join(DATA, "interface", "sound.sfx"))
    if "--no-music" in sys.argv:
        return
    music_dir = os.path.join(DATA, "music")
    with tempfile.TemporaryDirectory() as tmp:
        for name, seed, seconds, tempo, drone, battle in MUSIC:
            source = os.path.join(tmp, "piece.wav")
            write_wav(source, piece(seed, seconds, tempo, drone, battle), RATE)
            target = os.path.join(music_dir, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            subprocess.run(["lame", "--quiet", "-m", "m", "-b", "32", "--resample", "11.025", source, target],
                           check=True)


if __name__ == "__main__":
    main()
