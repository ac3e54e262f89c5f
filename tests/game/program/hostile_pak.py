#!/usr/bin/env python3
"""Writes a damaged copy of the game's pak for the hostile-input runs of the real program.

hostile_pak.py SOURCE DEST frames   the award banner's sprite set claims 2,000,000,000 frames
hostile_pak.py SOURCE DEST crc      one byte of a font's glyph image flipped (its CRC-32 no longer matches)
hostile_pak.py SOURCE DEST truncate the first half of the pak only
hostile_pak.py SOURCE DEST garble MEMBER   the member's bytes become bytes no reader takes
hostile_pak.py SOURCE DEST cut MEMBER      the member keeps the first half of its bytes
hostile_pak.py SOURCE DEST remove MEMBER   the member is left out
hostile_pak.py SOURCE DEST empty MEMBER    the member holds 0 bytes
hostile_pak.py SOURCE DEST twin MEMBER     a second member of the same name, of garbage, follows the first
hostile_pak.py SOURCE DEST deflate MEMBER  the member is stored deflated
hostile_pak.py SOURCE DEST replace MEMBER OLD NEW   the member's first OLD (Python escapes) becomes NEW
hostile_pak.py SOURCE DEST wavclaim MEMBER the WAV's data chunk claims twice the bytes the member holds
hostile_pak.py SOURCE DEST fdbinset MEMBER the font metrics' vertical inset is 2,000,000,000 quarter pixels
hostile_pak.py SOURCE DEST comment         the pak as it is, with an archive comment after its end record
hostile_pak.py SOURCE DEST png MEMBER W H   the member becomes a valid grey RGBA PNG of W x H pixels
hostile_pak.py SOURCE DEST fdbzero MEMBER  the font metrics' width table holds only zeros
hostile_pak.py SOURCE DEST chain N         the start menu's first child becomes a chain of N dialogs, each
                                           holding the next
hostile_pak.py SOURCE DEST pointlocal MEMBER OTHER  MEMBER's directory entry points at OTHER's local header
hostile_pak.py SOURCE DEST dirsig MEMBER   MEMBER's directory entry loses its signature
hostile_pak.py SOURCE DEST dirname MEMBER  MEMBER's directory entry claims a name of 65535 bytes
hostile_pak.py SOURCE DEST longname        the pak as it is, with one more member of a 300-byte name
hostile_pak.py SOURCE DEST zip64           the pak as it is, its end record a zip64 one (with locator)
hostile_pak.py SOURCE DEST bigpicture MEMBER  the member becomes a valid 4096 x 4096 PNG
hostile_pak.py SOURCE DEST records MEMBER N    N more copies of the member's last record, each of a name of
                                           its own (its opening line's value + a number)
hostile_pak.py SOURCE DEST wavrate MEMBER HZ   the WAV's fmt chunk gives HZ samples a second
hostile_pak.py SOURCE DEST oggrate MEMBER HZ   the Ogg Vorbis stream's identification header gives HZ samples
                                           a second (its page's CRC made anew)
hostile_pak.py SOURCE DEST bom MEMBER          a UTF-8 byte-order mark before the member's first byte
hostile_pak.py SOURCE DEST add MEMBER TEXT     one more member, of that name, holding TEXT (Python escapes)
hostile_pak.py SOURCE DEST longtext MEMBER KEY N  the text table's row KEY gives N letters 'i' as its first
                                           language's text
hostile_pak.py SOURCE DEST jpeg MEMBER W H     the member, a PNG, becomes a grey baseline JPEG of W x H pixels
                                           of the same name but .jpg (the PNG left out)
hostile_pak.py SOURCE DEST arith MEMBER         the JPEG's frame header claims arithmetic coding (SOF9) over its
                                           Huffman-coded scan
hostile_pak.py SOURCE DEST scanflip MEMBER      three bytes of the JPEG's scan data, from its 100th, flipped (XOR 0x5A)
hostile_pak.py SOURCE DEST pngcheck MEMBER      the PNG's image data fails zlib's check (its Adler-32 flipped, the
                                           chunk's CRC made anew)
hostile_pak.py SOURCE DEST pngnote MEMBER       the PNG gains a text chunk, before its end, whose CRC is wrong

Damages joined by a '+' argument are applied one after the other:
hostile_pak.py SOURCE DEST replace MEMBER OLD NEW + add MEMBER TEXT
"""
import os
import tempfile
import struct
import sys
import zipfile
import zlib

FONT_IMAGE = 'i_vga\\fonts\\sans_b13_rgba.png'


def copy_with(source, dest, replace):
    src = zipfile.ZipFile(source)
    with zipfile.ZipFile(dest, 'w') as out:
        for info in src.infolist():
            data = src.read(info)
            out.writestr(info, replace.get(info.filename, data))


def unescape(text):
    return text.encode('latin-1').decode('unicode_escape').encode('latin-1')


def png(width, height):
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    rows = b''.join(b'\x00' + b'\x80\x80\x80\xff' * width for _ in range(height))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))


def grey_jpeg(width, height):
    """A baseline JPEG of one grey (128) component, every 8 x 8 block at the level shift: each block is
    a DC difference of 0 and an end of block, one bit each under tables of one code."""
    def segment(marker, body):
        return b'\xff' + marker + struct.pack('>H', len(body) + 2) + body
    blocks = ((width + 7) // 8) * ((height + 7) // 8)
    bits = 2 * blocks
    scan = bytearray(bits // 8)
    if bits % 8:
        scan.append(0xFF >> (bits % 8))  # padded with 1-bits
    one_code = bytes([1]) + bytes(15) + b'\x00'  # a single code of length 1, for symbol 0
    return (b'\xff\xd8' + segment(b'\xdb', b'\x00' + b'\x01' * 64) +
            segment(b'\xc0', struct.pack('>BHHB', 8, height, width, 1) + b'\x01\x11\x00') +
            segment(b'\xc4', b'\x00' + one_code) + segment(b'\xc4', b'\x10' + one_code) +
            segment(b'\xda', b'\x01\x01\x00\x00\x3f\x00') + bytes(scan) + b'\xff\xd9')


def chain(template, count):
    """The template with its start menu's first child replaced by the head of a chain of dialogs."""
    first = b'dialog = "dlg_StartMenuRoot"\n    child = "btn_sm_quit"'
    if first not in template:
        return None
    links = b''.join(b'dialog = "dlg_chain%d"\n    child = "dlg_chain%d"\n    end\nend\n' % (i, i + 1)
                     for i in range(count))
    return (template.replace(first, b'dialog = "dlg_StartMenuRoot"\n    child = "dlg_chain0"', 1) + links +
            b'dialog = "dlg_chain%d"\nend\n' % count)


RECORD_KEYWORDS = (b'purchase', b'quests_for_yard', b'arena', b'yard', b'sfx', b'bird', b'plant', b'comfort', b'decor',
                   b'set', b'font', b'style')


def more_records(data, count):
    """The text with `count` copies of its last record (from its last line that opens a record of a
    table to its end), each opening line's value followed by a number."""
    lines = data.split(b'\n')
    openers = [i for i, line in enumerate(lines)
               if b'=' in line and line.split(b'=', 1)[0].strip() in RECORD_KEYWORDS and
               not line.startswith((b' ', b'\t'))]
    if not openers:
        return None
    first = openers[-1]
    last = next((i for i in range(len(lines) - 1, first, -1) if lines[i].strip() == b'end'), None)
    if last is None:
        return None
    record = lines[first:last + 1]
    key, value = record[0].split(b'=', 1)
    name = value.split(b'//')[0].strip().strip(b'"')
    copies = []
    for n in range(count):
        copies.append(key + b'= ' + name + b'_more%d' % n)
        copies.extend(record[1:])
    body = data if data.endswith(b'\n') else data + b'\n'
    return body + b'\n'.join(copies) + b'\n'


def ogg_crc(page):
    """The CRC-32 an Ogg page carries (polynomial 0x04c11db7, unreflected, over the page with its CRC 0)."""
    crc = 0
    for byte in page:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04c11db7 if crc & 0x80000000 else crc << 1) & 0xFFFFFFFF
    return crc


def ogg_rate(data, rate):
    """The stream with its Vorbis identification header's rate set, and that page's CRC made anew."""
    if data[:4] != b'OggS':
        return None
    segments = data[26]
    body = 27 + segments
    length = 27 + segments + sum(data[27:27 + segments])
    if data[body:body + 7] != b'\x01vorbis':
        return None
    page = bytearray(data[:length])
    struct.pack_into('<I', page, body + 12, rate)
    struct.pack_into('<I', page, 22, 0)
    struct.pack_into('<I', page, 22, ogg_crc(page))
    return bytes(page) + data[length:]


def jpeg_damage(mode, data):
    """A JPEG's bytes with its frame header made arithmetic or three scan bytes flipped; None when the
    bytes hold no baseline frame header or no scan."""
    if mode == 'arith':
        at = data.find(b'\xff\xc0')
        return data[:at + 1] + b'\xc9' + data[at + 2:] if at >= 0 else None
    at = data.find(b'\xff\xda')
    if at < 0:
        return None
    scan = at + 2 + struct.unpack_from('>H', data, at + 2)[0] + 100
    if scan + 3 > len(data) - 2:
        return None
    return data[:scan] + bytes(b ^ 0x5A for b in data[scan:scan + 3]) + data[scan + 3:]


def png_chunks(data):
    """The PNG's chunks as (type, body) pairs; None when it is no PNG."""
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        return None
    chunks, at = [], 8
    while at + 8 <= len(data):
        length = struct.unpack_from('>I', data, at)[0]
        chunks.append((data[at + 4:at + 8], data[at + 8:at + 8 + length]))
        at += 12 + length
    return chunks


def png_damage(mode, data):
    """The PNG with its image data's zlib check broken, or with a text chunk of a wrong CRC."""
    chunks = png_chunks(data)
    if not chunks:
        return None
    def chunk(kind, body, crc_xor=0):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) ^ crc_xor)
    out = b'\x89PNG\r\n\x1a\n'
    last_idat = max(i for i, (kind, _) in enumerate(chunks) if kind == b'IDAT')
    for i, (kind, body) in enumerate(chunks):
        if kind == b'IEND' and mode == 'pngnote':
            out += chunk(b'tEXt', b'Comment\x00made by a tool', 1)
        if i == last_idat and mode == 'pngcheck':
            body = body[:-1] + bytes([body[-1] ^ 0x01])
        out += chunk(kind, body)
    return out


def long_text(data, key, count):
    """The text table with row KEY's first text (its second cell) made COUNT letters 'i'."""
    head = key + b','
    at = data.find(b'\n' + head)
    if at < 0:
        return None
    start = at + 1 + len(head)
    ends = [i for i in (data.find(b',', start), data.find(b'\n', start)) if i >= 0]
    end = min(ends) if ends else len(data)
    return data[:start] + b'i' * count + data[end:]


def damage_bytes(mode, data, args):
    """The member's bytes after a damage that keeps it in its place; None when it does not apply."""
    if mode == 'empty':
        return b''
    if mode in ('arith', 'scanflip'):
        return jpeg_damage(mode, data)
    if mode in ('pngcheck', 'pngnote'):
        return png_damage(mode, data)
    if mode == 'records':
        return more_records(data, int(args[0]))
    if mode == 'wavrate':
        at = data.find(b'fmt ', 12)
        if data[:4] != b'RIFF' or at < 0:
            return None
        return data[:at + 12] + struct.pack('<I', int(args[0], 0)) + data[at + 16:]
    if mode == 'oggrate':
        return ogg_rate(data, int(args[0], 0))
    if mode == 'bom':
        return b'\xef\xbb\xbf' + data
    if mode == 'png':
        return png(int(args[0]), int(args[1]))
    if mode == 'fdbzero':
        return bytes(2688) + data[2688:] if len(data) >= 2688 else None
    if mode == 'chain':
        return chain(data, int(args[0]))
    if mode == 'longtext':
        return long_text(data, args[0].encode('latin-1'), int(args[1]))
    if mode == 'replace':
        old, new = unescape(args[0]), unescape(args[1])
        return data.replace(old, new, 1) if old in data else None
    if mode == 'wavclaim':
        at = data.find(b'data', 36)
        if data[:4] != b'RIFF' or at < 0:
            return None
        claimed = struct.unpack_from('<I', data, at + 4)[0]
        return data[:at + 4] + struct.pack('<I', 2 * claimed + 1000) + data[at + 8:]
    if mode == 'fdbinset':
        if len(data) < 2692:
            return None
        return data[:2688] + struct.pack('<i', 2000000000) + data[2692:]
    return None


def directory_entry(pak, member):
    """The offset of MEMBER's central directory header in the pak's bytes."""
    end = pak.rindex(b'PK\x05\x06')
    at = struct.unpack_from('<I', pak, end + 16)[0]
    for _ in range(struct.unpack_from('<H', pak, end + 10)[0]):
        name_length, extra_length, comment_length = struct.unpack_from('<HHH', pak, at + 28)
        if pak[at + 46:at + 46 + name_length].decode('latin-1') == member:
            return at
        at += 46 + name_length + extra_length + comment_length
    sys.exit('no member ' + member)


def big_png(side):
    row = b'\x00' + b'\x40\x80\xc0\xff' * side
    data = zlib.compress(row * side, 9)
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    header = struct.pack('>IIBBBBB', side, side, 8, 6, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', data) + chunk(b'IEND', b'')


def zip_damage(source, dest, mode, args):
    """The damages of the pak's own structure; False when the mode is none of them."""
    if mode == 'bigpicture':
        copy_with(source, dest, {args[0]: big_png(4096)})
        return True
    if mode == 'longname':
        copy_with(source, dest, {})
        with zipfile.ZipFile(dest, 'a') as out:
            out.writestr('Data\\' + 'n' * 295 + '.txt', b'a member no reader asks for')
        return True
    if mode not in ('pointlocal', 'dirsig', 'dirname', 'zip64'):
        return False
    copy_with(source, dest, {})
    pak = bytearray(open(dest, 'rb').read())
    if mode == 'pointlocal':
        other = struct.unpack_from('<I', pak, directory_entry(pak, args[1]) + 42)[0]
        struct.pack_into('<I', pak, directory_entry(pak, args[0]) + 42, other)
    elif mode == 'dirsig':
        pak[directory_entry(pak, args[0])] = ord('X')
    elif mode == 'dirname':
        struct.pack_into('<H', pak, directory_entry(pak, args[0]) + 28, 0xFFFF)
    else:
        end = pak.rindex(b'PK\x05\x06')
        count, size, offset = struct.unpack_from('<HII', pak, end + 10)
        record = struct.pack('<IQHHIIQQQQ', 0x06064b50, 44, 45, 45, 0, 0, count, count, size, offset)
        locator = struct.pack('<IIQI', 0x07064b50, 0, end, 1)
        tail = bytearray(pak[end:])
        struct.pack_into('<HHII', tail, 8, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF)
        pak = pak[:end] + record + locator + tail
    open(dest, 'wb').write(bytes(pak))
    return True


def main():
    source, dest = sys.argv[1:3]
    damages, part = [], []
    for arg in sys.argv[3:]:
        if arg == '+':
            damages.append(part)
            part = []
        else:
            part.append(arg)
    damages.append(part)
    if len(damages) == 1:
        damage(source, dest, damages[0])
        return
    with tempfile.TemporaryDirectory() as scratch:
        for n, one in enumerate(damages):
            step = dest if n == len(damages) - 1 else os.path.join(scratch, '%d.pak' % n)
            damage(source, step, one)
            source = step


def damage(source, dest, words):
    """Writes to DEST the pak SOURCE with one damage: its mode, then the mode's arguments."""
    sys.argv = [sys.argv[0], source, dest] + words
    mode = words[0]
    if zip_damage(source, dest, mode, sys.argv[4:]):
        return
    if mode == 'frames':
        src = zipfile.ZipFile(source)
        text = src.read('ui\\ui_sprites.txt').decode('latin-1')
        damaged = text.replace('"sprites\\ui\\ach_awarded", 11, 11', '"sprites\\ui\\ach_awarded", 2000000000, 11')
        if damaged == text:
            sys.exit('the award banner set was not found')
        copy_with(source, dest, {'ui\\ui_sprites.txt': damaged.encode('latin-1')})
    elif mode == 'crc':
        copy_with(source, dest, {})
        pak = bytearray(open(dest, 'rb').read())
        info = zipfile.ZipFile(dest).getinfo(FONT_IMAGE)
        if info.compress_type != zipfile.ZIP_STORED:
            sys.exit('the font image is not stored')
        name_length = int.from_bytes(pak[info.header_offset + 26:info.header_offset + 28], 'little')
        extra_length = int.from_bytes(pak[info.header_offset + 28:info.header_offset + 30], 'little')
        data = info.header_offset + 30 + name_length + extra_length
        pak[data + info.file_size // 2] ^= 0x5A
        open(dest, 'wb').write(bytes(pak))
    elif mode in ('garble', 'cut', 'remove'):
        member = sys.argv[4]
        src = zipfile.ZipFile(source)
        if member not in src.namelist():
            sys.exit('no member ' + member)
        data = src.read(member)
        with zipfile.ZipFile(dest, 'w') as out:
            for info in src.infolist():
                if info.filename != member:
                    out.writestr(info, src.read(info))
                elif mode == 'garble':
                    out.writestr(info, b'\x89PNG\r\n\x1a\n this is no picture ' * 4)
                elif mode == 'cut':
                    out.writestr(info, data[:len(data) // 2])
    elif mode == 'chain':
        template = 'ui\\ui_iphone\\ui_main.txt'
        src = zipfile.ZipFile(source)
        changed = damage_bytes(mode, src.read(template), sys.argv[4:])
        if changed is None:
            sys.exit('the start menu was not found')
        copy_with(source, dest, {template: changed})
    elif mode in ('empty', 'replace', 'wavclaim', 'fdbinset', 'png', 'fdbzero', 'records', 'wavrate', 'oggrate', 'bom',
                  'arith', 'scanflip', 'pngcheck', 'pngnote', 'longtext'):
        member = sys.argv[4]
        src = zipfile.ZipFile(source)
        if member not in src.namelist():
            sys.exit('no member ' + member)
        changed = damage_bytes(mode, src.read(member), sys.argv[5:])
        if changed is None:
            sys.exit('the damage %s does not apply to %s' % (mode, member))
        copy_with(source, dest, {member: changed})
    elif mode in ('twin', 'deflate'):
        member = sys.argv[4]
        src = zipfile.ZipFile(source)
        if member not in src.namelist():
            sys.exit('no member ' + member)
        with zipfile.ZipFile(dest, 'w') as out:
            for info in src.infolist():
                data = src.read(info)
                if info.filename == member and mode == 'deflate':
                    info.compress_type = zipfile.ZIP_DEFLATED
                out.writestr(info, data)
                if info.filename == member and mode == 'twin':
                    twin = zipfile.ZipInfo(info.filename, info.date_time)
                    out.writestr(twin, b'\x89PNG\r\n\x1a\n this is no picture ' * 4)
    elif mode == 'add':
        copy_with(source, dest, {})
        with zipfile.ZipFile(dest, 'a') as out:
            out.writestr(sys.argv[4], unescape(sys.argv[5]))
    elif mode == 'jpeg':
        member = sys.argv[4]
        src = zipfile.ZipFile(source)
        if member not in src.namelist() or not member.endswith('.png'):
            sys.exit('no PNG member ' + member)
        with zipfile.ZipFile(dest, 'w') as out:
            for info in src.infolist():
                if info.filename != member:
                    out.writestr(info, src.read(info))
            out.writestr(member[:-4] + '.jpg', grey_jpeg(int(sys.argv[5]), int(sys.argv[6])))
    elif mode == 'comment':
        copy_with(source, dest, {})
        with zipfile.ZipFile(dest, 'a') as out:
            out.comment = b'Cobblebrooks resource pak, commented by a zip tool'
    elif mode == 'truncate':
        pak = open(source, 'rb').read()
        open(dest, 'wb').write(pak[:len(pak) // 2])
    else:
        sys.exit('unknown mode ' + mode)


if __name__ == '__main__':
    main()
