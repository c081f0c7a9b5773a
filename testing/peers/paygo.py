#!/usr/bin/env python3
"""Loopback stand-in of the PayGo payment server that libpvtefpaygo talks to: frames of a 16-bit length, most
significant byte first, then the payload (class 3, a type, data). It journals every frame a terminal sends, with
the number of the connection it came on, and sends what the test case scripts: whole frames, or raw bytes for
the faults (a length above 1028 or of 0, a payload that stops, short or wrong messages).

Commands (see controle.py for the control port):
  novo             a new listener on 127.0.0.1 (the earlier one and its connections closed), the journal
                   emptied -> OK porta=<n>
  quadros N TEMPO  waits until the terminal has sent N frames -> OK <connection>:<payload hex>,...
  envia HEX        one frame of this payload on the latest connection (waiting for one to come)
  bruto HEX        these bytes as they are on the latest connection
  fecha            closes the latest connection
"""
import struct
import time

import controle

servico = controle.Servico()
numeros = {}  # connection -> its number since novo


def le_exatos(c, n):
    dados = b""
    while len(dados) < n:
        b = c.recv(n - len(dados))
        if not b:
            return None
        dados += b
    return dados


def atende(c):
    with servico.trava:
        numero = len(numeros) + 1
        numeros[c] = numero
    try:
        while True:
            cabeca = le_exatos(c, 2)
            if cabeca is None:
                break
            carga = le_exatos(c, struct.unpack(">H", cabeca)[0])
            if carga is None:
                break
            servico.diario.poe("%d:%s" % (numero, controle.hexa(carga)))
    except OSError:
        pass
    # The terminal has closed its side: nothing of the connection stays behind.
    controle.reseta(c)


def conexao(tempo=5.0):
    fim = time.monotonic() + tempo
    while time.monotonic() < fim:
        c = servico.ultima_conexao()
        if c is not None:
            return c
        time.sleep(0.005)
    raise OSError("no connection")


def novo():
    servico.fecha_tudo()
    with servico.trava:
        numeros.clear()
    s = controle.escuta("127.0.0.1", 0)
    servico.abre(s, lambda c, _par: atende(c))
    return "OK porta=%d" % s.getsockname()[1]


def executa(partes):
    if partes[0] == "novo":
        return novo()
    if partes[0] == "quadros":
        return "OK " + ",".join(servico.diario.espera(int(partes[1]), float(partes[2])))
    if partes[0] == "envia":
        carga = controle.de_hexa(partes[1])
        conexao().sendall(struct.pack(">H", len(carga)) + carga)
        return "OK"
    if partes[0] == "bruto":
        conexao().sendall(controle.de_hexa(partes[1]))
        return "OK"
    if partes[0] == "fecha":
        controle.encerra(conexao())
        return "OK"
    return "ERRO comando"


if __name__ == "__main__":
    controle.principal(executa)
