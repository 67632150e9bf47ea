#!/usr/bin/env python3
"""Prints the item tree that our XML reader is expected to build from a file.

Reference for tests/base/DocumentoXMLTest.cpp, independent of our reader:
the document is parsed by expat and the tree rules of the reader applied:

- one item per element, its attributes first (document order) as children,
  then its child elements; declarations, processing instructions, comments
  and the document type are not items;
- attribute values and element texts: runs of space, tab, CR and LF become
  one space; a text starts at its first non-blank character; an element's
  value is its texts and CDATA sections joined (one blank between two
  pieces where blanks stood between them and the first does not end in
  one); a CDATA section is taken as it stands, then its entity references
  decoded;
- values are converted to CP1252; a character CP1252 has not is kept as the
  byte 0x81 followed by its UTF-8 bytes.

Output, one line per item: two spaces per depth, the name, " = [", the
value with backslash, CR and LF written as \\\\, \\r and \\n, "]".
Usage: xml_tree_dump.py FILE > FILE.tree
"""
import re
import sys
import xml.parsers.expat

BLANKS = re.compile(r"[ \t\r\n]+")


def decode_references(text):
    """Entity references as the reader decodes them inside CDATA sections."""
    out = []
    i = 0
    while i < len(text):
        if text[i] != "&":
            out.append(text[i])
            i += 1
            continue
        end = text.find(";", i + 1)
        name = text[i + 1:] if end < 0 else text[i + 1:end]
        i = len(text) if end < 0 else end + 1
        fixed = {"lt": "<", "gt": ">", "amp": "&", "apos": "'", "quot": '"'}
        if name in fixed:
            out.append(fixed[name])
        elif re.fullmatch(r"#[0-9]{1,8}|#[xX][0-9a-fA-F]{1,8}", name):
            cp = int(name[2:], 16) if name[1] in "xX" else int(name[1:])
            ok = 0 < cp <= 0x10FFFF and not 0xD800 <= cp <= 0xDFFF
            ok = ok and (cp >= 0x20 or cp in (9, 10, 13))
            out.append(chr(cp) if ok else " ")
        else:
            out.append(" ")
    return "".join(out)


class Item:
    def __init__(self, name, value=""):
        self.name = name
        self.value = value
        self.children = []


def parse(data):
    parser = xml.parsers.expat.ParserCreate()
    parser.ordered_attributes = True
    stack = []
    root = []
    text = []
    in_cdata = [False]

    blank = [False]  # blanks stood since the last piece of the element

    def add(piece, blank_before):
        value = stack[-1].value
        if blank_before and value and not value.endswith(" "):
            value += " "
        stack[-1].value = value + piece

    def flush():
        if stack and text:
            raw = "".join(text)
            if in_cdata[0]:
                add(decode_references(raw), blank[0])
                blank[0] = False
            else:
                token = BLANKS.sub(" ", raw)
                piece = token.lstrip(" ")
                if piece:
                    add(piece, blank[0] or token.startswith(" "))
                    blank[0] = False
                elif token:
                    blank[0] = True
        text.clear()

    def start(name, attrs):
        flush()
        blank[0] = False
        item = Item(name)
        for k, v in zip(attrs[0::2], attrs[1::2]):
            item.children.append(Item(k, BLANKS.sub(" ", v)))
        if stack:
            stack[-1].children.append(item)
        else:
            root.append(item)
        stack.append(item)

    def end(name):
        flush()
        blank[0] = False
        stack.pop()

    def start_cdata():
        flush()
        in_cdata[0] = True

    def end_cdata():
        flush()
        in_cdata[0] = False

    parser.StartElementHandler = start
    parser.EndElementHandler = end
    parser.CharacterDataHandler = text.append
    parser.StartCdataSectionHandler = start_cdata
    parser.EndCdataSectionHandler = end_cdata
    parser.CommentHandler = lambda _: flush()
    parser.ProcessingInstructionHandler = lambda *_: flush()
    parser.Parse(data, True)
    return root[0]


def dump(item, depth, out):
    value = item.value.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n")
    out.append("  " * depth + item.name + " = [" + value + "]\n")
    for child in item.children:
        dump(child, depth + 1, out)


def to_cp1252(text):
    out = bytearray()
    for ch in text:
        try:
            out += ch.encode("cp1252")
        except UnicodeEncodeError:
            out += bytes([ord(ch)]) if 0x80 <= ord(ch) <= 0x9F else b"\x81" + ch.encode("utf-8")
    return bytes(out)


def main():
    with open(sys.argv[1], "rb") as f:
        root = parse(f.read())
    out = []
    dump(root, 0, out)
    sys.stdout.buffer.write(to_cp1252("".join(out)))


if __name__ == "__main__":
    main()
