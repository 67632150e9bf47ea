#!/usr/bin/env python3
"""Writes the command-list fixtures of this folder with `struct`, field by
field as the layout file format gives (int 4 bytes little-endian, flag 1
byte, text a 16-bit length, the characters and a NUL)."""
import struct


def i32(v):
    return struct.pack('<i', v)


def flag(v):
    return struct.pack('<B', 1 if v else 0)


def text(s):
    b = s.encode('cp1252')
    return struct.pack('<H', len(b)) + b + b'\0'


def item(version, id, key=0, param='', name='', sub=None, default=False, value=0, text2=''):
    out = i32(id) + i32(key) + text(param) + flag(sub is not None)
    if version >= 2:
        out += text(name)
    if sub is not None:
        out += items(version, sub)
    if version >= 3:
        out += flag(default)
    if version >= 4:
        out += i32(value)
    if version >= 6:
        out += text(text2)
    return out


def items(version, lst):
    return i32(len(lst)) + b''.join(item(version, **it) for it in lst)


def layout(version, lst, program=None):
    out = i32(version)
    if version >= 5:
        out += i32(program)
    return out + items(version, lst)


def write(name, data):
    with open(name, 'wb') as f:
        f.write(data)


# Version 4: no program version, no second texts.
write('v4.vnx', layout(4, [
    dict(id=101, key=0x26 + 0x2000, name='Zoom in', value=7),
    dict(id=10),
    dict(id=301, param='C:\\maps\\town.imp', default=True),
]))

# Version 6 as the program writes it: program version 252, a nested
# sub-list, a default item and a second text.
v6 = [
    dict(id=-1, name='File', sub=[
        dict(id=301),
        dict(id=10),
        dict(id=509, name='Recent', text2='recent files'),
    ]),
    dict(id=201, key=0x70 + 0x2000, param='port 1', default=True, value=3, text2='second'),
    dict(id=10),
    dict(id=706, name='Play'),
]
write('v6.vnx', layout(6, v6, 252))

# The one-item file of the second item above.
write('v6.vkn', i32(6) + i32(1) + item(6, **v6[1]))

# Version 7: too new.
write('v7.vnx', layout(7, [dict(id=101)], 252))

# 1001 items: a damaged list.
write('count1001.vnx', i32(6) + i32(252) + i32(1001) + item(6, id=101) * 1001)


def nested(depth):
    lst = [dict(id=101)]
    for _ in range(depth - 1):
        lst = [dict(id=-1, name='more', sub=lst)]
    return lst


# Sixteen levels of lists are read; seventeen are a damaged list.
write('deep16.vnx', layout(6, nested(16), 252))
write('deep17.vnx', layout(6, nested(17), 252))
