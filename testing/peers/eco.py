#!/usr/bin/env python3
"""Loopback stand-in of the echo service that the link echo test (libpvecho) probes, and the faults it can
play. Its probe constants come as arguments (the test reads them from libpvecho's header):

    eco.py ASSINATURA_HEX TERMINADOR_HEX MASCARA_HEX

Commands (see controle.py for the control port):
  novo MODO PORTA   a new listener on a loopback address of its own (PORTA 0: one the system picks), the
                    earlier one and its connections closed -> OK ip=<ip> porta=<n>
                    MODO: xor (the echo service: the probe back with its variable byte XOR the mask),
                    plano (the probe back unchanged), silencio (reads, never answers), fecha (half the echo,
                    then the connection closed), lento (accepts only after 300 ms, then as xor),
                    recusa (nothing listens on the address returned)
  conexoes N TEMPO  waits until N connections have ended -> OK conexoes=<ended> hex=<bytes of the last one>
"""
import sys

import controle

ASSINATURA = bytes.fromhex(sys.argv[1])
TERMINADOR = bytes.fromhex(sys.argv[2])
MASCARA = int(sys.argv[3], 16)

servico = controle.Servico()


def le(c, n):
    dados = b""
    while len(dados) < n:
        b = c.recv(n - len(dados))
        if not b:
            break
        dados += b
    return dados


def atende(c, modo):
    recebido = le(c, 6)
    if len(recebido) == 6:
        eco = recebido[:4] + bytes([recebido[4] ^ MASCARA]) + recebido[5:]
        if modo in ("xor", "lento"):
            c.sendall(eco)
        elif modo == "plano":
            c.sendall(recebido)
        elif modo == "fecha":
            c.sendall(eco[:3])
            return recebido, False
    return recebido, True


def novo(modo, porta):
    servico.fecha_tudo()
    s, ip = controle.escuta_em_loopback_proprio(porta)
    porta = s.getsockname()[1]
    if modo == "recusa":
        controle.fecha(s)
    else:
        servico.abre(s, lambda c, _par: servico.conversa(c, lambda c: atende(c, modo)),
                     0.3 if modo == "lento" else 0.0)
    return "OK ip=%s porta=%d" % (ip, porta)


def executa(partes):
    if partes[0] == "novo":
        return novo(partes[1], int(partes[2]))
    if partes[0] == "conexoes":
        itens = servico.diario.espera(int(partes[1]), float(partes[2]))
        return "OK conexoes=%d hex=%s" % (len(itens), controle.hexa(itens[-1] if itens else b""))
    return "ERRO comando"


if __name__ == "__main__":
    controle.principal(executa)
