#!/usr/bin/env python3
"""Damaged-content table: each kind of damage of tests/game/program/pak_damage_table.txt, the real
program beside the pak it makes and the content checker on it (the command README.md gives), each
held to what the row says by hand: a Markdown table of the kind, what the table says of the game,
what the game did, whether that is what the table says, and the same for the checker; then the
counts. A side that does not do what its row says is a failure of the table, whatever the other
side did; the script ends with status 1 when there is any.

  scripts/pak-damage-table.py BUILD_DIR                the table
  scripts/pak-damage-table.py BUILD_DIR --sweep [MEMBER ...]
        a sweep with no expected outcomes: members removed, garbled and cut (MEMBERS, or the ones
        named), the engine readers' rows of ENGINE_ROWS and the data tables damaged value by value
        (DATA_TABLE_DAMAGE), the program and the checker compared only with each other (they agree
        when both refuse naming the member, or both accept), to find what the table should hold

BUILD_DIR holds the program and app/native/assets/_game_bb.pak (build/release).
"""
import os
import shlex
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
HOSTILE = os.path.join(HERE, '..', 'tests', 'game', 'program', 'hostile_pak.py')
TABLE = os.path.join(HERE, '..', 'tests', 'game', 'program', 'pak_damage_table.txt')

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
    ('Lang\\texts.csv', 'longtext', 'ID_UI_PLAY', '8481'), ('Lang\\texts.csv', 'longtext', 'ID_UI_PLAY', '1048576'),
    ('Sound_BB\\sfx_pop.wav', 'remove'), ('Sound_BB\\sfx_pop.wav', 'empty'), ('Sound_BB\\sfx_pop.wav', 'cut'),
    ('Sound_BB\\sfx_pop.wav', 'garble'), ('Sound_BB\\sfx_pop.wav', 'wavclaim'), ('Sound_BB\\sfx_pop.wav', 'twin'),
    ('Sound_BB\\Birds\\cluck1.wav', 'wavclaim'),
    ('Sound_BB\\startmenu.ogg', 'remove'), ('Sound_BB\\startmenu.ogg', 'empty'), ('Sound_BB\\startmenu.ogg', 'cut'),
    ('Sound_BB\\startmenu.ogg', 'garble'), ('Sound_BB\\startmenu.ogg', 'deflate'), ('Sound_BB\\startmenu.ogg', 'twin'),
    ('Sound_BB\\gameplay1.ogg', 'cut'),
    ('i_vga\\fonts\\sans_b16_rgba.png', 'remove'),
    ('i_vga\\sprites\\ui\\bg_menu.png', 'pngcheck'), ('i_vga\\sprites\\ui\\bg_menu.png', 'pngnote'),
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
    ('Data\\addcoins.txt', '"cobblebrooks_coins_500"', '"cobblebrooks_coins_500 "'),
    ('Data\\addcoins.txt', '"cobblebrooks_coins_1500"', '"cobblebrooks coins 1500"'),
    ('Data\\addcoins.txt', '"cobblebrooks_coins_5000"', '"cobblebrooks_coins/5000"'),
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


def place_program(build, root):
    """A copy of BUILD's program in ROOT, and the folder its pak goes in: the pak's path."""
    assets = os.path.join(root, 'app', 'native', 'assets')
    os.makedirs(assets, exist_ok=True)
    program = os.path.join(root, 'cobblebrooks')
    if not os.path.exists(program):
        subprocess.run(['cp', os.path.join(build, 'cobblebrooks'), program], check=True)
    return os.path.join(assets, '_game_bb.pak')


def make_pak(build, root, words):
    """The pak of BUILD damaged by hostile_pak.py's WORDS beside a copy of the program in ROOT; None,
    or hostile_pak.py's complaint."""
    pak = place_program(build, root)
    built = os.path.join(build, 'app', 'native', 'assets', '_game_bb.pak')
    made = subprocess.run([sys.executable, HOSTILE, built, pak] + list(words), capture_output=True, text=True)
    return made.stderr.strip() if made.returncode != 0 else None


def play(root, script_text, frames, size, saves):
    """The program in ROOT, headless on the virtual clock, with the input script (None for none):
    its status and what it said."""
    env = {k: v for k, v in os.environ.items() if k != 'DISPLAY'}
    env.update(COBBLE_DISPLAY='headless', COBBLE_DISPLAY_SIZE=size, COBBLE_CLOCK='virtual',
               COBBLE_SOUND='null', COBBLE_FRAMES=str(frames), COBBLE_SAVE_DIR=os.path.join(root, saves))
    if script_text is not None:
        script = os.path.join(root, saves + '.script')
        open(script, 'w').write(script_text)
        env['COBBLE_SCRIPT'] = script
    subprocess.run(['rm', '-rf', os.path.join(root, saves)])
    done = subprocess.run([os.path.join(root, 'cobblebrooks')], env=env, capture_output=True, text=True,
                          errors='replace', timeout=300)
    return done.returncode, done.stdout + done.stderr


def run(build, member, mode, root, extra=()):
    complaint = make_pak(build, root, [mode] + ([member] if member else []) + list(extra))
    if complaint is not None:
        return None, complaint
    status, output = play(root, SCRIPT, 700, '768x1280', 'saves')
    return status, told(output)


def run_checker(build, root):
    """The content checker, as README.md gives its command, on the pak in ROOT: status and output."""
    checker = os.path.join(build, 'tools', 'contentcheck', 'contentcheck')
    refs = os.path.join(HERE, '..', 'content', 'code_refs.txt')
    pak = os.path.join(root, 'app', 'native', 'assets', '_game_bb.pak')
    done = subprocess.run([checker, '--pak', pak, '--refs', refs], capture_output=True, text=True,
                          errors='replace', timeout=300)
    return done.returncode, done.stdout + done.stderr


def check(build, root):
    """The content checker on the pak run() made: its status and its first finding."""
    status, output = run_checker(build, root)
    done = subprocess.CompletedProcess([], status, output, '')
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


def read_table():
    """The rows of the damage table, each a dict of its fields (told and found as lists)."""
    rows = []
    for number, line in enumerate(open(TABLE, encoding='latin-1'), 1):
        line = line.rstrip('\n')
        if not line or line.startswith('#'):
            continue
        field, _, value = line.partition(' ')
        value = value.strip()
        if field == 'kind':
            rows.append({'kind': value, 'line': number, 'told': [], 'found': []})
        elif rows and field in ('told', 'found'):
            rows[-1][field].append(value)
        elif rows:
            rows[-1][field] = value
    return rows


# A new player "Ada", then Play; then the first arena and the tutorial's Play, or the first yard.
ENTRY = ('180 touch down 103 643\n182 touch up 103 643\n188 touch down 243 643\n190 touch up 243 643\n'
         '196 touch down 103 643\n198 touch up 103 643\n210 touch down 384 936\n212 touch up 384 936\n'
         '250 touch down 384 910\n252 touch up 384 910\n')
ROUND = ENTRY + '345 touch down 139 403\n347 touch up 139 403\n500 touch down 636 50\n502 touch up 636 50\n'
YARD = ENTRY + '345 touch down 628 593\n347 touch up 628 593\n400 touch down 103 826\n402 touch up 103 826\n'
PLAY_FRAMES = 240


def judge_row(build, root, row, built_output):
    """Runs one row: (what the game did, is it the row's, what the checker did, is it the row's)."""
    subprocess.run(['rm', '-rf', root])
    complaint = make_pak(build, root, shlex.split(row['damage']))
    if complaint is not None:
        return 'no pak: ' + complaint[:200], False, '-', False
    expected = row['game']
    plays = expected.startswith('plays')
    status, output = play(root, None, PLAY_FRAMES if plays else 2000, '192x320', 'saves')
    game_ok = status == (0 if plays or expected in ('round', 'yard') else 1)
    said = 'status %d' % status
    if status == 0 and expected in ('round', 'yard', 'plays round'):
        road, output = play(root, YARD if expected == 'yard' else ROUND, 700, '768x1280', 'road')
        said += ', then %d on the %s' % (road, 'yard' if expected == 'yard' else 'round')
        game_ok = game_ok and road == (0 if plays else 1)
    if plays:
        same = output == built_output[expected]
        said += '; says ' + ('what it says beside the pak as built' if same else 'more than beside the pak as built')
        game_ok = game_ok and same
    for line in row['told']:
        game_ok = game_ok and output.count(line) == 1
    refused = game_failure(output)
    if refused:
        said += ': ' + refused
    checked, words = run_checker(build, root)
    checker_ok = checked == (1 if row['checker'] == 'refused' else 0)
    for line in row['found']:
        checker_ok = checker_ok and line in words
    findings = [l for l in words.splitlines() if l and ' fault(s) in ' not in l]
    return said, game_ok, 'status %d%s' % (checked, ': ' + findings[0] if findings else ''), checker_ok


def game_failure(output):
    """What the game said it refused: its first line of a start-up, a loader or a screen that failed."""
    for line in output.splitlines():
        if line.startswith('game: ') and 'failed: ' in line:
            return line[line.rindex('failed: ') + 8:]
        if line.startswith('game: message '):
            return line[line.index(': ', 14) + 2:]
    return ''


def main_table(build):
    rows = read_table()
    counts = {'rows': 0, 'game': 0, 'checker': 0}
    print('| kind | the table: game | the game did | as the table says | the table: checker | the checker did | '
          'as the table says |')
    print('|---|---|---|---|---|---|---|')
    with tempfile.TemporaryDirectory() as root:
        # What the program says beside the pak as built, for the rows it plays.
        built_output = {}
        pak = place_program(build, os.path.join(root, 'built'))
        subprocess.run(['cp', os.path.join(build, 'app', 'native', 'assets', '_game_bb.pak'), pak], check=True)
        built_output['plays'] = play(os.path.join(root, 'built'), None, PLAY_FRAMES, '192x320', 'saves')[1]
        built_output['plays round'] = play(os.path.join(root, 'built'), ROUND, 700, '768x1280', 'road')[1]
        for row in rows:
            said, game_ok, checked, checker_ok = judge_row(build, os.path.join(root, 'row'), row, built_output)
            counts['rows'] += 1
            counts['game'] += game_ok
            counts['checker'] += checker_ok
            game_said = row['game'] + (': ' + ' / '.join(row['told']) if row['told'] else '')
            checker_said = row['checker'] + (': ' + ' / '.join(row['found']) if row['found'] else '')
            print('| %s | %s | %s | %s | %s | %s | %s |' % (
                row['kind'], game_said.replace('|', '/'), said.replace('|', '/')[:600], 'yes' if game_ok else 'NO',
                checker_said.replace('|', '/'), checked.replace('|', '/')[:600], 'yes' if checker_ok else 'NO'))
            sys.stdout.flush()
    print()
    print('%(rows)d kinds: the game did what the table says in %(game)d, the checker in %(checker)d' % counts)
    return 0 if counts['game'] == counts['rows'] and counts['checker'] == counts['rows'] else 1


def main():
    if sys.argv[1:2] in (['-h'], ['--help']):
        print(__doc__.strip())
        return 0
    if len(sys.argv) < 2 or sys.argv[1].startswith('-') or not os.path.isdir(sys.argv[1]):
        sys.stderr.write('pak-damage-table: name the build folder first (build/release); --help tells more\n')
        return 2
    build = sys.argv[1]
    if sys.argv[2:3] != ['--sweep']:
        sys.exit(main_table(build))
    members = sys.argv[3:] or MEMBERS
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
        if sys.argv[3:]:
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
    sys.exit(main())
