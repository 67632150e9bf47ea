#!/usr/bin/env python3
"""Writes the seeded road grid of the routing benchmark as text.

N x N nodes (316 unless given), id r*N + c at 45.0 + 0.001 r degrees north
and 7.0 + 0.0013 c degrees east, jittered; each horizontal link
(row-major), then each vertical one, is kept with probability 0.95, the
links of every tenth row and column always (main roads); P node pairs (100
unless given) drawn from the sorted breadth-first component of node
(N/2)*N + N/2. Output lines:
    N <lon> <lat>                      one per node, in id order
    H <a> <b> <main 0/1>               the kept links
    P <a> <b>                          the pairs
Usage: python3 tools/gen_rutas_grid.py out.txt [N [P]]
"""
import collections
import random
import sys

N = 316
PARES = 100


def main(salida):
    rnd = random.Random(1316)
    nodos = []
    for r in range(N):
        for c in range(N):
            lat = 45.0 + 0.001 * r + rnd.uniform(-0.0002, 0.0002)
            lon = 7.0 + 0.0013 * c + rnd.uniform(-0.00026, 0.00026)
            nodos.append((lon, lat))
    enlaces = []
    for r in range(N):
        for c in range(N - 1):
            sorteo = rnd.random() < 0.95
            principal = r % 10 == 0
            if sorteo or principal:
                enlaces.append((r * N + c, r * N + c + 1, int(principal)))
    for r in range(N - 1):
        for c in range(N):
            sorteo = rnd.random() < 0.95
            principal = c % 10 == 0
            if sorteo or principal:
                enlaces.append((r * N + c, (r + 1) * N + c, int(principal)))
    vecinos = collections.defaultdict(list)
    for a, b, _ in enlaces:
        vecinos[a].append(b)
        vecinos[b].append(a)
    inicio = (N // 2) * N + N // 2
    visto = {inicio}
    cola = collections.deque([inicio])
    while cola:
        n = cola.popleft()
        for v in vecinos[n]:
            if v not in visto:
                visto.add(v)
                cola.append(v)
    componente = sorted(visto)
    pares = [(rnd.choice(componente), rnd.choice(componente)) for _ in range(PARES)]
    with open(salida, "w") as f:
        for lon, lat in nodos:
            f.write("N %.9f %.9f\n" % (lon, lat))
        for a, b, p in enlaces:
            f.write("H %d %d %d\n" % (a, b, p))
        for a, b in pares:
            f.write("P %d %d\n" % (a, b))


if __name__ == "__main__":
    if len(sys.argv) > 2:
        N = int(sys.argv[2])
    if len(sys.argv) > 3:
        PARES = int(sys.argv[3])
    main(sys.argv[1])
