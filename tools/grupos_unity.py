#!/usr/bin/env python3
"""Groups the test sources of a program into unity sources.

A unity source compiles several test files as one: their anonymous
namespaces become one, so a helper one file declares there is seen by the
files after it. Two files with the same helper name fail to compile, but a
file that uses a name another declares (an overload of it, or a name it
takes from a header) can silently get the other file's. So two files go
into one group only when neither uses a word the other declares at the top
of its anonymous namespace (or #defines). Files are taken in order, each
into the first group that has room and no such word in common with it.

Usage: grupos_unity.py <files per group> <source>...
Prints one "<source>|<group>" line per source.
"""
import re
import sys

DECLARA = [
    re.compile(r'^(?:class|struct|union|enum(?:\s+class)?)\s+(\w+)'),
    re.compile(r'^using\s+(\w+)\s*='),
    re.compile(r'^(?:template\s*<.*>\s*)?(?:static\s+|inline\s+|constexpr\s+|const\s+|extern\s+)*'
               r'[\w:<>,\*&\s]*?[\s\*&](\w+)\s*(?:\(|=|\[|\{|;)'),
]
NO_NOMBRES = {'TEST', 'TEST_F', 'TEST_P', 'TYPED_TEST', 'INSTANTIATE_TEST_SUITE_P', 'operator', 'return'}


def declarados(texto):
    """Names declared at the top of the file's anonymous namespaces, and macros."""
    nombres = set()
    profundidad = 0  # braces open before the line
    anonimos = []  # depths inside the anonymous namespaces
    for linea in texto.split('\n'):
        m = re.match(r'^#\s*define\s+(\w+)', linea)
        if m:
            nombres.add(m.group(1))
        codigo = re.sub(r'"(?:\\.|[^"\\])*"' + "|" + r"'(?:\\.|[^'\\])*'" + r'|//.*', '', linea)
        arriba = bool(anonimos) and profundidad == anonimos[-1]
        if re.match(r'^\s*namespace\s*\{', linea):
            anonimos.append(profundidad + 1)
        elif arriba and linea and linea[0] not in ' \t/#}' and not re.match(r'^(using\s+namespace|namespace|using\s+[\w:]+::\w+\s*;)', linea):
            for r in DECLARA:
                m = r.match(linea)
                if m:
                    if m.group(1) not in NO_NOMBRES:
                        nombres.add(m.group(1))
                    break
            if re.match(r'^(?:static\s+)?(?:constexpr|const)\b', linea):
                nombres.update(re.findall(r',\s*(\w+)\s*=', linea))
        profundidad += codigo.count('{') - codigo.count('}')
        while anonimos and profundidad < anonimos[-1]:
            anonimos.pop()
    return nombres


def main():
    tamanyo = int(sys.argv[1])
    fuentes = sys.argv[2:]
    palabras, propios = {}, {}
    for f in fuentes:
        with open(f, encoding='utf-8', errors='replace') as fd:
            texto = fd.read()
        palabras[f] = set(re.findall(r'\b\w+\b', texto))
        propios[f] = declarados(texto)
    grupos = []
    for f in fuentes:
        for g in grupos:
            if len(g) < tamanyo and all(not (propios[f] & palabras[o]) and not (propios[o] & palabras[f]) for o in g):
                g.append(f)
                break
        else:
            grupos.append([f])
    for i, g in enumerate(grupos):
        for f in g:
            print(f'{f}|{i}')


if __name__ == '__main__':
    main()
