#!/usr/bin/env python3
"""Groups the sources of a program or library into unity sources.

A unity source compiles several files as one, so what a file declares for
itself alone is seen by the files after it: the names of its anonymous
namespaces (one namespace for the whole unity source), its static functions
and namespace-scope constants, its macros and its using-directives. Two such
names alike fail to compile, but a file that uses a name another declares
for itself (an overload of it, or a name it takes from a header) could
silently get the other file's. So two files go into one group only when
neither uses a word the other declares for itself, and a file of a group
comes under no using-directive (at namespace scope) that it does not make
itself: the directives of each file of a group are among those of every
file after it in the list (the order of the unity source). A word counts as
used outside comments, literals and member accesses (`.name`, `->name`):
there it cannot name what another file declares at namespace scope.

Files are taken one by one into the first group that has room and admits
them, in whichever of a few orders gives the fewest groups: the files in
conflict with the most others first and the files with directives last, the
list's own order, and shuffles of a fixed seed (the same groups at every
configuration).

Usage: grupos_unity.py <files per group> <source>...
Prints one "<source>|<group>" line per source.
"""
import random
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
    """Names the file declares for itself, and the namespaces of its
    using-directives at namespace scope."""
    nombres = set()
    directivas = set()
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
            directivas.add(re.sub(r'\s+', '', linea.split('namespace', 1)[1].split(';')[0]))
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
    return nombres, frozenset(directivas)


# Comments, string and character literals (raw strings first), and member
# accesses, skipped from left to right.
NO_USOS = re.compile(r'R"([^(\s]*)\(.*?\)\1"|//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"'
                     r"|'(?:\\.|[^'\\\n])*'|(?:\.|->)\s*\w+", re.S)


def usadas(texto):
    """The words of the file that may name something of another file."""
    return set(re.findall(r'\b\w+\b', NO_USOS.sub(' ', texto)))


def main():
    tamanyo = int(sys.argv[1])
    fuentes = sys.argv[2:]
    palabras, propios, directivas = {}, {}, {}
    for f in fuentes:
        with open(f, encoding='utf-8', errors='replace') as fd:
            texto = fd.read()
        palabras[f] = usadas(texto)
        propios[f], directivas[f] = lee(texto)
    choca = {f: {o for o in fuentes if o != f and (propios[f] & palabras[o] or propios[o] & palabras[f])}
             for f in fuentes}
    posicion = {f: i for i, f in enumerate(fuentes)}

    def cabe(f, g):
        """f may join the group g: no word in common, and every file of the
        group (f among them) under no directive it does not make itself."""
        if len(g) >= tamanyo or choca[f].intersection(g):
            return False
        antes = all(directivas[o] <= directivas[f] for o in g if posicion[o] < posicion[f])
        despues = all(directivas[f] <= directivas[o] for o in g if posicion[o] > posicion[f])
        return antes and despues

    def agrupa(orden):
        grupos = []
        for f in orden:
            for g in grupos:
                if cabe(f, g):
                    g.append(f)
                    break
            else:
                grupos.append([f])
        return grupos
    # The fewest groups of a few orders: the files in conflict with the most
    # others first, the files with directives last; the list's own order;
    # shuffles of a fixed seed (the same groups at every configuration).
    ordenes = [sorted(fuentes, key=lambda f: (len(directivas[f]), -len(choca[f]), posicion[f])), fuentes]
    azar = random.Random(0)
    for _ in range(100):
        ordenes.append(azar.sample(fuentes, len(fuentes)))
    grupos = min((agrupa(o) for o in ordenes), key=len)
    for i, g in enumerate(grupos):
        for f in g:
            print(f'{f}|{i}')


if __name__ == '__main__':
    main()
