#!/usr/bin/env python3
"""Loopback stand-in of the pharmacy-benefit server that libpvpharma talks to: one request a connection,
framed by a delimiter byte at both ends, answered in the same framing with a delimiter of its own ('#').

By default it answers a consultation ("21" + the request data) with "22", status '0', the digit '1', the number
0000000000012345 and 32 characters of text, and a notification ("23") with "240". The answer to the next
request can be scripted instead.

Commands (see controle.py for the control port):
  novo              a new listener on 127.0.0.1 (the earlier one and its connections closed), its journal and
                    script emptied -> OK porta=<n>
  responde HEX      the next request is answered with exactly these bytes (the delimiters included), and the
                    connection then stays open until the client closes it
  responde fecha    the next request is answered by closing the connection
  responde silencio the next request is never answered
  pedidos N TEMPO   waits until N connections have ended -> OK <hex of all that each sent>,...
"""
import controle

TEXTO = b"PRODUTO COBERTO PELO PROGRAMA 01"

servico = controle.Servico()
roteiros = []  # the scripted answers of the next requests


def resposta_padrao(mensagem):
    if mensagem.startswith(b"21"):
        corpo = b"22" + b"0" + b"1" + b"0000000000012345" + TEXTO
    elif mensagem.startswith(b"23"):
        corpo = b"240"
    else:
        corpo = b"99"
    return b"#" + corpo + b"#"


def le_pedido(c):
    """The request's bytes up to its closing delimiter (all there were when the client closed first)."""
    dados = b""
    while True:
        b = c.recv(1)
        if not b:
            return dados, None
        dados += b
        if len(dados) > 1 and dados[-1] == dados[0]:
            return dados, dados[1:-1]


def atende(c):
    with servico.trava:
        roteiro = roteiros.pop(0) if roteiros else None
    recebido, mensagem = le_pedido(c)
    if mensagem is not None and roteiro != "silencio":
        if roteiro == "fecha":
            return recebido, False
        c.sendall(roteiro if roteiro is not None else resposta_padrao(mensagem))
    return recebido, True


def novo():
    servico.fecha_tudo()
    with servico.trava:
        roteiros.clear()
    s = controle.escuta("127.0.0.1", 0)
    servico.abre(s, lambda c, _par: servico.conversa(c, atende))
    return "OK porta=%d" % s.getsockname()[1]


def executa(partes):
    if partes[0] == "novo":
        return novo()
    if partes[0] == "responde":
        roteiro = partes[1] if partes[1] in ("fecha", "silencio") else controle.de_hexa(partes[1])
        with servico.trava:
            roteiros.append(roteiro)
        return "OK"
    if partes[0] == "pedidos":
        itens = servico.diario.espera(int(partes[1]), float(partes[2]))
        return "OK " + ",".join(controle.hexa(i) for i in itens)
    return "ERRO comando"


if __name__ == "__main__":
    controle.principal(executa)
