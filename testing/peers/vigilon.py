#!/usr/bin/env python3
"""Loopback stand-in of the Vigilon alert server that libpvalert reports to: it listens on port 9000 of a loopback
address of its own, journals every frame a checkout sends (0x02, four digits of length, that many bytes, 0x03)
with the port it came from, sends manual-control frames on command, and can refuse or reset connections. When
a checkout closes its side, the server resets the connection, so that nothing of it lingers on the checkout's
fixed local port.

Commands (see controle.py for the control port):
  novo             a new listener on 9000 of a loopback address of its own (the earlier one and its
                   connections closed), the journal emptied -> OK ip=<ip>
  quadros N TEMPO  waits until N frames have come -> OK <source port>:<frame hex>,... (a frame that breaks the
                   layout is journaled as <source port>:ERRO:<bytes hex>)
  conexoes         -> OK conexoes=<connections accepted since novo>
  controle HEX     these bytes on the latest open connection (waiting for one to come)
  reseta           resets the latest open connection
  modo MODO        normal (accepts) or recusa (nothing listens)
"""
import time

import controle

PORTA = 9000

servico = controle.Servico()
estado = {"ip": None, "modo": "normal", "aceitas": 0}
abertas = []


def quadros_de(dados, porta):
    """Takes the whole frames off the front of dados and journals them; returns what is left."""
    while dados:
        inicio = dados.find(b"\x02")
        if inicio < 0:
            servico.diario.poe("%d:ERRO:%s" % (porta, controle.hexa(dados)))
            return b""
        if inicio > 0:
            servico.diario.poe("%d:ERRO:%s" % (porta, controle.hexa(dados[:inicio])))
            dados = dados[inicio:]
        if len(dados) < 5:
            return dados
        try:
            n = int(dados[1:5].decode("ascii"))
        except ValueError:
            servico.diario.poe("%d:ERRO:%s" % (porta, controle.hexa(dados)))
            return b""
        if len(dados) < n + 6:
            return dados
        quadro = dados[:n + 6]
        if quadro[-1:] != b"\x03":
            servico.diario.poe("%d:ERRO:%s" % (porta, controle.hexa(quadro)))
        else:
            servico.diario.poe("%d:%s" % (porta, controle.hexa(quadro)))
        dados = dados[n + 6:]
    return dados


def atende(c, par):
    with servico.trava:
        estado["aceitas"] += 1
        abertas.append(c)
    porta = par[1]
    resto = b""
    try:
        while True:
            b = c.recv(4096)
            if not b:
                break
            resto = quadros_de(resto + b, porta)
    except OSError:
        pass
    if resto:
        servico.diario.poe("%d:ERRO:%s" % (porta, controle.hexa(resto)))
    with servico.trava:
        if c in abertas:
            abertas.remove(c)
    controle.reseta(c)


def escuta():
    s = controle.escuta(estado["ip"], PORTA)
    servico.abre(s, atende)


def novo():
    servico.fecha_tudo()
    with servico.trava:
        abertas.clear()
        estado["modo"] = "normal"
        estado["aceitas"] = 0
    s, ip = controle.escuta_em_loopback_proprio(PORTA)
    estado["ip"] = ip
    servico.abre(s, atende)
    return "OK ip=%s" % ip


def aberta(tempo=5.0):
    fim = time.monotonic() + tempo
    while time.monotonic() < fim:
        with servico.trava:
            if abertas:
                return abertas[-1]
        time.sleep(0.002)
    raise OSError("no open connection")


def muda_modo(modo):
    anterior = estado["modo"]
    estado["modo"] = modo
    if modo == "recusa" and anterior != "recusa":
        with servico.trava:
            if servico.escuta is not None:
                controle.encerra(servico.escuta)
                servico.escuta = None
    elif modo != "recusa" and anterior == "recusa":
        escuta()
    return "OK"


def executa(partes):
    if partes[0] == "novo":
        return novo()
    if partes[0] == "quadros":
        return "OK " + ",".join(servico.diario.espera(int(partes[1]), float(partes[2])))
    if partes[0] == "conexoes":
        with servico.trava:
            return "OK conexoes=%d" % estado["aceitas"]
    if partes[0] == "controle":
        aberta().sendall(controle.de_hexa(partes[1]))
        return "OK"
    if partes[0] == "reseta":
        controle.reseta(aberta())
        return "OK"
    if partes[0] == "modo":
        return muda_modo(partes[1])
    return "ERRO comando"


if __name__ == "__main__":
    controle.principal(executa)
