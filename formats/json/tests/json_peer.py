#!/usr/bin/env python3
"""Python's json module as the peer of the libpvjson tests.

  json_peer.py gera N DIR       writes N documents in three spellings: doc_I.json (compact, ASCII escapes),
                                doc_I_ind.json (indented, with white space before it) and doc_I_raw.json
                                (UTF-8 text without escapes)
  json_peer.py confere N DIR    reads ours_I{,_ind,_raw}_{c,f}.json, printed by libpvjson from those documents,
                                and checks that each holds the same values, members in the same order
  json_peer.py canonico FILE... prints the document of each FILE as compact JSON with ASCII escapes, one a line
"""
import json
import os
import random
import sys

# Characters the corpus draws its texts from: ASCII with the characters JSON escapes, control characters,
# ISO-8859-1 letters, and a few beyond it (one outside the Basic Multilingual Plane).
ALFABETO = (
    [chr(c) for c in range(0x20, 0x7F)] * 3
    + list('"\\/\b\f\n\r\t')
    + [chr(c) for c in range(1, 0x20)]
    + [chr(c) for c in range(0x80, 0x100)]
    + ["\u0100", "\u20ac", "\uffff", "\U0001f600"]
)

PROFUNDIDADE_MAXIMA = 40


def texto(rng):
    return "".join(rng.choice(ALFABETO) for _ in range(rng.choice([0, 1, 3, 8, 20])))


def numero(rng):
    tipo = rng.randrange(8)
    if tipo == 0:
        return rng.randint(-1000, 1000)
    if tipo == 1:
        return rng.randint(-10**40, 10**40)
    if tipo == 2:
        return rng.choice([1, -1]) * rng.randint(10**55, 10**60)  # beyond the widest quantity
    if tipo == 3:
        return rng.uniform(-1e6, 1e6)
    if tipo == 4:
        return rng.choice([1e-7, -2.5e-300, 1.5e300, 0.1, 0.0, -0.0, 123456789.125])
    return rng.randint(0, 2**31)


def valor(rng, profundidade):
    escolha = rng.randrange(10)
    if profundidade < 6 and escolha < 3:
        return container(rng, profundidade + 1)
    if escolha == 3:
        return rng.choice([True, False, None])
    if escolha < 7:
        return texto(rng)
    return numero(rng)


def container(rng, profundidade):
    n = rng.choice([0, 1, 2, 5])
    if rng.random() < 0.5:
        return [valor(rng, profundidade) for _ in range(n)]
    # Distinct keys, so that a dict keeps every member.
    return {texto(rng) + "#" + str(i): valor(rng, profundidade) for i in range(n)}


def aninhado(rng):
    doc = [texto(rng)]
    for i in range(PROFUNDIDADE_MAXIMA - 1):
        doc = {"n%d" % i: doc} if i % 2 else [doc, i]
    return doc


def gera(n, pasta):
    rng = random.Random(20240307)
    for i in range(n):
        doc = aninhado(rng) if i == 0 else container(rng, 1)
        base = os.path.join(pasta, "doc_%d" % i)
        with open(base + ".json", "w", encoding="ascii") as f:
            f.write(json.dumps(doc, separators=(",", ":")))
        with open(base + "_ind.json", "w", encoding="ascii") as f:
            f.write(rng.choice(["\n", " ", "\t", "\r\n  "]) + json.dumps(doc, indent=rng.choice([1, 2, "\t"])))
        with open(base + "_raw.json", "w", encoding="utf-8", errors="surrogatepass") as f:
            f.write(json.dumps(doc, ensure_ascii=False))


class Objeto:
    """An object's members in the order they were read, repeated keys included."""

    def __init__(self, pares):
        self.membros = list(pares)


def bytes_de_escape(s):
    """The bytes libpvjson keeps for a text given with \\u escapes: one byte up to U+00FF, UTF-8 beyond."""
    return b"".join(c.encode("latin-1") if ord(c) < 0x100 else c.encode("utf-8") for c in s)


def normaliza(v, bytes_de):
    """Values with members as ordered pairs and texts as the bytes libpvjson holds for them."""
    if isinstance(v, Objeto):
        return ("obj", [(bytes_de(k), normaliza(x, bytes_de)) for k, x in v.membros])
    if isinstance(v, list):
        return [normaliza(x, bytes_de) for x in v]
    if isinstance(v, str):
        return bytes_de(v)
    if isinstance(v, bool) or v is None:
        return v
    return ("num", v)


def carrega(caminho, encoding):
    with open(caminho, encoding=encoding, errors="surrogatepass") as f:
        return json.loads(f.read(), object_pairs_hook=Objeto)


def confere(n, pasta):
    falhas = []
    conferidos = 0
    for i in range(n):
        original = carrega(os.path.join(pasta, "doc_%d.json" % i), "ascii")
        # Raw UTF-8 is kept byte for byte; escapes become bytes as bytes_de_escape says.
        esperados = {
            "": normaliza(original, bytes_de_escape),
            "_ind": normaliza(original, bytes_de_escape),
            "_raw": normaliza(original, lambda s: s.encode("utf-8", errors="surrogatepass")),
        }
        for variante, esperado in esperados.items():
            for forma in ("c", "f"):
                nome = "ours_%d%s_%s.json" % (i, variante, forma)
                try:
                    lido = carrega(os.path.join(pasta, nome), "ascii")
                except (OSError, ValueError) as e:
                    falhas.append("%s: %s" % (nome, e))
                    continue
                # libpvjson prints every byte from 128 up as \u00XX: each escape is one held byte.
                if normaliza(lido, lambda s: s.encode("latin-1")) != esperado:
                    falhas.append("%s: differs from doc_%d%s.json" % (nome, i, variante))
                conferidos += 1
    for f in falhas[:20]:
        print(f)
    print("confere: %d texts, %d differ" % (conferidos, len(falhas)))
    return 1 if falhas else 0


def canonico(caminhos):
    for caminho in caminhos:
        with open(caminho, encoding="ascii") as f:
            print(json.dumps(json.loads(f.read()), separators=(",", ":")))
    return 0


def main(args):
    if len(args) == 3 and args[0] == "gera":
        gera(int(args[1]), args[2])
        return 0
    if len(args) == 3 and args[0] == "confere":
        return confere(int(args[1]), args[2])
    if len(args) >= 2 and args[0] == "canonico":
        return canonico(args[1:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
