#!/usr/bin/env python3
"""Damaged-content table: the real program beside a pak with one member removed, garbled or cut
in half, driven by an input script through the name entry, the play screen and the first arena
into a round, and the content checker on the same pak. Prints a Markdown table (member, damage,
status, what stderr said, the checker's status and first finding, whether the two agree: both
refuse naming the member, or both accept); then, without members named, the engine readers' rows
of ENGINE_ROWS; and at the end the counts of the agreement.

  scripts/pak-damage-table.py BUILD_DIR [MEMBER ...]

BUILD_DIR holds the program and app/native/assets/_game_bb.pak (build/release). Without members
a set covering every kind of content the game reads is used, and then the data tables damaged
value by value (DATA_TABLE_DAMAGE). With members, each is removed, garbled and cut.
"""
import os
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
HOSTILE = os.path.join(HERE, '..', 'tests', 'game', 'program', 'hostile_pak.py')

MEMBERS = [
    'Data\\arenas.txt', 'Data\\bird_sounds.txt', 'Data\\addcoins.txt', 'Data\\miniquests.txt',
    'Data\\yards.txt', 'Data\\yard1_objects.txt', 'Data\\sfx.txt', 'Lang\\texts.csv',
    'ui\\ui_iphone\\ui_main.txt', 'ui\\ui_iphone\\game_styles.txt', 'ui\\ui_sprites.txt',
    'ui\\game_sprites.txt', 'ui\\farm_obj_sprites.txt',
    'i_vga\\ui\\gameplay\\arena1_bg.png', 'i_vga\\sprites\\gameplay\\ball_green.png',
]

# The engine's readers, each kind of member they read damaged in the ways it can be: (member,
# damage, arguments). Damages beyond remove/garble/cut are those of tests/game/program/hostile_pak.py.
ENGINE_ROWS = [
    ('ui\\ui_sprites.txt', 'empty'), ('ui\\ui_sprites.txt', 'remove'), ('ui\\ui_sprites.txt', 'twin'),
    ('ui\\ui_sprites2.txt', 'empty'), ('ui\\ui_sprites2.txt', 'cut'), ('ui\\ui_sprites2.txt', 'garble'),
    ('ui\\ui_sprites2.txt', 'replace', 'set = btn_green_l', 'set = btn_green_large'),
    ('ui\\game_sprites.txt', 'empty'), ('ui\\game_sprites.txt', 'replace', 'set = Dot', 'set = Spot'),
    ('ui\\chicken_sprites.txt', 'empty'), ('ui\\chicken_sprites.txt', 'cut'), ('ui\\chicken_sprites.txt', 'garble'),
    ('ui\\shop_sprites.txt', 'empty'), ('ui\\shop_sprites.txt', 'cut'),
    ('ui\\farm_obj_sprites.txt', 'empty'),
    ('ui\\ui_iphone\\ui_main.txt', 'replace', 'set = "btn_green_l"', 'set = "btn_green_xl"'),
    ('ui\\ui_iphone\\ui_main.txt', 'replace', 'txtid = ID_UI_PLAY', 'txtid = ID_UI_PLAYING'),
    ('i_vga\\sprites\\gameplay\\ball_green.png', 'empty'), ('i_vga\\sprites\\gameplay\\ball_green.png', 'twin'),
    ('i_vga\\fonts\\sans_b16.fdb', 'remove'), ('i_vga\\fonts\\sans_b16.fdb', 'empty'),
    ('i_vga\\fonts\\sans_b16.fdb', 'cut'), ('i_vga\\fonts\\sans_b16.fdb', 'garble'),
    ('i_vga\\fonts\\sans_b16.fdb', 'fdbinset'), ('i_vga\\fonts\\sans_b16.fdb', 'twin'),
    ('Lang\\texts.csv', 'empty'), ('Lang\\texts.csv', 'twin'),
    ('Lang\\texts.csv', 'replace', '"Phew, that was close!"', '"Phew, that was close!'),
    ('Lang\\texts.csv', 'replace', 'ID_LevelNum,', 'ID_LevelNumber,'),
    ('Lang\\texts.csv', 'replace', 'ID_UI_PLAY,', 'ID_UI_PLAYING,'),
    ('Sound_BB\\sfx_pop.wav', 'remove'), ('Sound_BB\\sfx_pop.wav', 'empty'), ('Sound_BB\\sfx_pop.wav', 'cut'),
    ('Sound_BB\\sfx_pop.wav', 'garble'), ('Sound_BB\\sfx_pop.wav', 'wavclaim'), ('Sound_BB\\sfx_pop.wav', 'twin'),
    ('Sound_BB\\Birds\\cluck1.wav', 'wavclaim'),
    ('Sound_BB\\startmenu.ogg', 'remove'), ('Sound_BB\\startmenu.ogg', 'empty'), ('Sound_BB\\startmenu.ogg', 'cut'),
    ('Sound_BB\\startmenu.ogg', 'garble'), ('Sound_BB\\startmenu.ogg', 'deflate'), ('Sound_BB\\startmenu.ogg', 'twin'),
    ('Sound_BB\\gameplay1.ogg', 'cut'),
    ('', 'comment'),
]

# The data tables of Data\: each member left empty, and one value at a time made the wrong type, out
# of the range the game can use, or a reference to something no table has (hostile_pak.py's
# replace mode: the first OLD becomes NEW).
DATA_TABLE_MEMBERS = [
    'Data\\arenas.txt', 'Data\\addcoins.txt', 'Data\\miniquests.txt', 'Data\\yards.txt',
    'Data\\yard1_objects.txt', 'Data\\yard4_objects.txt', 'Data\\bird_sounds.txt', 'Data\\sfx.txt',
]
DATA_TABLE_DAMAGE = [
    ('Data\\arenas.txt', 'coin_money = 2', 'coin_money = many'),
    ('Data\\arenas.txt', 'coin_money = 3', 'coin_money = 2147483647'),
    ('Data\\arenas.txt', 'arena = arena3', 'arena = arena7'),
    ('Data\\arenas.txt', 'unlock_by = yard1', 'unlock_by = yard9'),
    ('Data\\arenas.txt', 'coin_sprite = Coin_Ruby', 'coin_sprite = Coin_Rubyx'),
    ('Data\\addcoins.txt', 'coins = 150', 'coins = "many"'),
    ('Data\\addcoins.txt', 'coins = 500', 'coins = -500'),
    ('Data\\addcoins.txt', 'hide_from_list = 1', 'hide_from_list = yes'),
    ('Data\\addcoins.txt', 'sprite_id = iap_coins_m', 'sprite_id = iap_coins_mx'),
    ('Data\\addcoins.txt', 'name = ID_IAP_SACK_NAME', 'name = ID_IAP_SACK_NAMEX'),
    ('Data\\miniquests.txt', 'decreaseScorePerCoin = 100', 'decreaseScorePerCoin = lots'),
    ('Data\\miniquests.txt', 'extraScore = red, 2', 'extraScore = red, two'),
    ('Data\\miniquests.txt', 'extraScore = green, 2', 'extraScore = purple, 2'),
    ('Data\\miniquests.txt', 'extraScore = yellow, 3', 'extraScore = yellow, -3'),
    ('Data\\miniquests.txt', 'affect_arena = arena2', 'affect_arena = arena9'),
    ('Data\\miniquests.txt', 'buy1 = grain_feeder', 'buy1 = grain_feedr'),
    ('Data\\yards.txt', 'sky_color_top = 70, 150, 230', 'sky_color_top = 70, blue, 230'),
    ('Data\\yards.txt', 'sky_color_bottom = 190, 225, 250', 'sky_color_bottom = 190, 225, 2147483647'),
    ('Data\\yards.txt', 'coins_star1 = 30, 20, 20, 20', 'coins_star1 = 30, -20, 20, 20'),
    ('Data\\yards.txt', 'coins_star2 = 75, 50, 50, 50', 'coins_star2 = 2147483647, 50, 50, 50'),
    ('Data\\yards.txt', 'show_after = yard1, 1', 'show_after = yard1, 9'),
    ('Data\\yards.txt', 'unlock_after = yard1, 2', 'unlock_after = yard9, 2'),
    ('Data\\yards.txt', 'yard = yard1\\n', 'yard = yard0\\n    file = "yard1_objects.txt"\\nend\\nyard = yard1\\n'),
    ('Data\\yards.txt', 'file = "yard2_objects.txt"', 'file = "yard9_objects.txt"'),
    ('Data\\yard1_objects.txt', 'price = 30', 'price = many'),
    ('Data\\yard1_objects.txt', 'price = 15', 'price = -15'),
    ('Data\\yard1_objects.txt', 'flag = movable', 'flag = movabel'),
    ('Data\\yard1_objects.txt', 'shadow_offset = 0.3', 'shadow_offset = 0.3.1'),
    ('Data\\yard1_objects.txt', 'moves_on_wind = 1', 'moves_on_wind = yes'),
    ('Data\\yard1_objects.txt', 'decor = yard_bg', 'decor = yard_bgx'),
    ('Data\\yard1_objects.txt', 'sprite = obj_daisy_patch', 'sprite = obj_daisy_patchx'),
    ('Data\\yard1_objects.txt', 'spot = eat', 'spot = eta'),
    ('Data\\yard4_objects.txt', 'effects_center = ', 'effects_center = x'),
    ('Data\\yard4_objects.txt', 'effects_name = ', 'effects_name = x'),
    ('Data\\bird_sounds.txt', 'bird = bird1', 'bird = bird1x'),
    ('Data\\bird_sounds.txt', 'eat = cluck1.wav', 'eat = cluck9.wav'),
    ('Data\\sfx.txt', 'sfx = SFX_APPLAUSE', 'sfx = SFX_APPLAUS'),
    ('Data\\sfx.txt', 'file = sfx_button.wav', 'file = sfx_buttonx.wav'),
]

# Name entry as "Ada", Play, the first arena through its hint, the tutorial's Play, a round.
SCRIPT = """180 touch down 103 643
182 touch up 103 643
188 touch down 243 643
190 touch up 243 643
196 touch down 103 643
198 touch up 103 643
210 touch down 384 936
212 touch up 384 936
250 touch down 384 910
252 touch up 384 910
345 touch down 139 403
347 touch up 139 403
500 touch down 636 50
502 touch up 636 50
"""


def told(output):
    lines = [l for l in output.splitlines() if l.strip()]
    picked = [l for l in lines if any(w in l.lower() for w in ('fail', 'cannot', 'could not', 'error', 'damaged',
                                                                  'cut short', 'missing', 'empty', 'no text',
                                                                  'declares', 'compressed'))]
    return ' / '.join((picked or lines)[:3])[:600]


def run(build, member, mode, root, extra=()):
    assets = os.path.join(root, 'app', 'native', 'assets')
    os.makedirs(assets, exist_ok=True)
    pak = os.path.join(build, 'app', 'native', 'assets', '_game_bb.pak')
    made = subprocess.run([sys.executable, HOSTILE, pak, os.path.join(assets, '_game_bb.pak'), mode] +
                          ([member] if member else []) + list(extra), capture_output=True, text=True)
    if made.returncode != 0:
        return None, made.stderr.strip()
    program = os.path.join(root, 'cobblebrooks')
    if not os.path.exists(program):
        subprocess.run(['cp', os.path.join(build, 'cobblebrooks'), program], check=True)
    script = os.path.join(root, 'road.script')
    open(script, 'w').write(SCRIPT)
    env = {k: v for k, v in os.environ.items() if k != 'DISPLAY'}
    env.update(COBBLE_DISPLAY='headless', COBBLE_DISPLAY_SIZE='768x1280', COBBLE_CLOCK='virtual',
               COBBLE_SOUND='null', COBBLE_FRAMES='700', COBBLE_SCRIPT=script,
               COBBLE_SAVE_DIR=os.path.join(root, 'saves'))
    subprocess.run(['rm', '-rf', os.path.join(root, 'saves')])
    done = subprocess.run([program], env=env, capture_output=True, text=True, errors='replace', timeout=180)
    return done.returncode, told(done.stdout + done.stderr)


def check(build, root):
    """The content checker on the pak run() made: its status and its first finding."""
    checker = os.path.join(build, 'tools', 'contentcheck', 'contentcheck')
    refs = os.path.join(HERE, '..', 'content', 'code_refs.txt')
    pak = os.path.join(root, 'app', 'native', 'assets', '_game_bb.pak')
    done = subprocess.run([checker, '--pak', pak, '--refs', refs, '--phase', 'D'], capture_output=True, text=True,
                          errors='replace', timeout=180)
    readers = ('sprites: ', 'image: ', 'audio: ', 'font: ', 'particles: ', 'ui: ', 'pak: ')
    findings = [l for l in (done.stdout + done.stderr).splitlines()
                if l.strip() and not l.startswith(readers) and ' fault(s) in ' not in l]
    return done.returncode, (findings[0] if findings else '')[:300]


AGREEMENT = {'rows': 0, 'both refuse': 0, 'both accept': 0, 'disagree': 0}


def row(build, root, member, mode, label, extra=()):
    status, text = run(build, member, mode, root, extra)
    short = member.split('\\')[-1].rsplit('.', 1)[0]
    named = 'yes' if member and (short in text or member in text) else ('-' if not member else 'no')
    checked, finding = check(build, root) if status is not None else (None, '')
    if status == 0 and checked == 0:
        agree = 'both accept'
    elif status not in (0, None) and checked not in (0, None) and (
            not member or (short in finding or member in finding) == (named == 'yes')):
        agree = 'both refuse'
    else:
        agree = 'disagree'
    AGREEMENT['rows'] += 1
    AGREEMENT[agree] += 1
    print('| `%s` | %s | %s | %s | %s | %s | %s | %s |' % (member or '(the pak)', label.replace('|', '/'), status, named,
                                                       text.replace('|', '/'), checked, finding.replace('|', '/'),
                                                       agree))
    sys.stdout.flush()


def main():
    build = sys.argv[1]
    members = sys.argv[2:] or MEMBERS
    names = set(zipfile.ZipFile(os.path.join(build, 'app', 'native', 'assets', '_game_bb.pak')).namelist())
    print('| member | damage | status | names the member | stderr | checker | its first finding | agreement |')
    print('|---|---|---|---|---|---|---|---|')
    with tempfile.TemporaryDirectory() as root:
        for member in members:
            if member not in names:
                print('| %s | - | - | - | not in the pak |' % member)
                continue
            for mode in ('remove', 'garble', 'cut'):
                row(build, root, member, mode, mode)
        if sys.argv[2:]:
            return
        for entry in ENGINE_ROWS:
            member, mode, extra = entry[0], entry[1], entry[2:]
            row(build, root, member, mode, mode + (' ' + ' -> '.join(extra) if extra else ''), extra)
        for member in DATA_TABLE_MEMBERS:
            row(build, root, member, 'empty', 'empty')
        for member, old, new in DATA_TABLE_DAMAGE:
            row(build, root, member, 'replace', '`%s` -> `%s`' % (old, new), (old, new))
    print()
    print('%(rows)d rows: %(both refuse)d refused by both, %(both accept)d accepted by both, '
          '%(disagree)d disagreements' % AGREEMENT)


if __name__ == '__main__':
    main()
