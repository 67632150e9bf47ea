#!/usr/bin/env python3
"""Groups the sources of a program or library into unity sources.

A unity source compiles several files as one, so what a file declares for
itself alone is seen by the files after it: the names of its anonymous
namespaces (one namespace for the whole unity source), its static functions
and namespace-scope constants, its macros and its using-directives. Two such
names alike fail to compile, but a file that uses a name another declares
for itself (an overload of it, or a name it takes from a header) could
silently get the other file's. So two files go into one group only when
neither uses a word the other declares for itself, and a file with a
using-directive at namespace scope ends its group (nothing comes after it).
Files are taken in order, each into the first open group that has room and
no such word in common with it.

Usage: grupos_unity.py <files per group> <source>...
Prints one "<source>|<group>" line per source.
"""
import re
import sys

DECLARA = [
    re.compile(r'^(?:class|struct|union|enum(?:\s+class)?)\s+(\w+)'),
    re.compile(r'^using\s+(\w+)\s*='),
    re.compile(r'^(?:template\s*<.*>\s*)?(?:static\s+|inline\s+|constexpr\s+|const\s+|extern\s+|thread_local\s+)*'
               r'[\w:<>,\*&\s]*?[\s\*&](\w+)\s*(?:\(|=|\[|\{|;)'),
]
NO_NOMBRES = {'TEST', 'TEST_F', 'TEST_P', 'TYPED_TEST', 'INSTANTIATE_TEST_SUITE_P', 'operator', 'return'}
# At the top of a named namespace (or none), what only this file sees.
INTERNO = re.compile(r'^(?:template\s*<.*>\s*)?(?:static|constexpr|const)\b')


def lee(texto):
    """Names the file declares for itself, and whether it has a using-directive
    at namespace scope."""
    nombres = set()
    directiva = False
    profundidad = 0  # braces open before the line
    espacios = [(0, False)]  # (depth inside, anonymous) of the namespaces open
    for linea in texto.split('\n'):
        m = re.match(r'^#\s*define\s+(\w+)', linea)
        if m:
            nombres.add(m.group(1))
        codigo = re.sub(r'"(?:\\.|[^"\\])*"' + "|" + r"'(?:\\.|[^'\\])*'" + r'|//.*', '', linea)
        arriba = profundidad == espacios[-1][0]
        anonimo = any(a for _, a in espacios)
        m = re.match(r'^\s*(?:inline\s+)?namespace\s*([\w:]*)\s*\{', linea)
        if m:
            espacios.append((profundidad + 1, not m.group(1)))
        elif arriba and re.match(r'^\s*using\s+namespace\b', linea) and 'literals' not in linea:
            directiva = True
        elif (arriba and linea and linea[0] not in ' \t/#}' and (anonimo or INTERNO.match(linea))
              and not re.match(r'^(namespace|using\s+[\w:]+::\w+\s*;)', linea)):
            declaracion = re.sub(r'^(?:\[\[[^\]]*\]\]\s*)+', '', linea)
            for r in DECLARA:
                m = r.match(declaracion)
                if m:
                    if m.group(1) not in NO_NOMBRES:
                        nombres.add(m.group(1))
                    break
            if re.match(r'^(?:static\s+)?(?:constexpr|const)\b', linea):
                nombres.update(re.findall(r',\s*(\w+)\s*=', linea))
        profundidad += codigo.count('{') - codigo.count('}')
        while len(espacios) > 1 and profundidad < espacios[-1][0]:
            espacios.pop()
    return nombres, directiva


def main():
    tamanyo = int(sys.argv[1])
    fuentes = sys.argv[2:]
    palabras, propios, cierra = {}, {}, {}
    for f in fuentes:
        with open(f, encoding='utf-8', errors='replace') as fd:
            texto = fd.read()
        palabras[f] = set(re.findall(r'\b\w+\b', texto))
        propios[f], cierra[f] = lee(texto)
    grupos = []  # [files, open]
    for f in fuentes:
        for g in grupos:
            if (g[1] and len(g[0]) < tamanyo
                    and all(not (propios[f] & palabras[o]) and not (propios[o] & palabras[f]) for o in g[0])):
                g[0].append(f)
                g[1] = not cierra[f]
                break
        else:
            grupos.append([[f], not cierra[f]])
    for i, (g, _) in enumerate(grupos):
        for f in g:
            print(f'{f}|{i}')


if __name__ == '__main__':
    main()
