#!/usr/bin/python3
"""Raw-socket WebSocket clients of the old drafts, which no library speaks any more.

  par_bruto.py draft76 PORT TEXT...   draft 76 (hixie-76): keys with spaces and noise, the 8-byte challenge and its
                                      16-byte MD5 answer, frames 0x00 text 0xFF, the close 0xFF 0x00
  par_bruto.py v4 PORT TEXT...        the protocol draft of version 4: nonce, SHA-1 masking key, every client frame
                                      preceded by a 4-byte frame key and masked whole with the rolling 20-byte mask

Prints "RX <json>" for each echo, then "FECHADO" when the server answered the close and ended the connection.
"""
import base64
import hashlib
import json
import os
import random
import socket
import struct
import sys


def le_ate(s, marca):
    dados = b""
    while marca not in dados:
        b = s.recv(1)
        if not b:
            raise SystemExit("ERRO conexao fechada: %r" % dados)
        dados += b
    return dados


def le(s, n):
    dados = b""
    while len(dados) < n:
        b = s.recv(n - len(dados))
        if not b:
            raise SystemExit("ERRO conexao fechada")
        dados += b
    return dados


def chave76():
    espacos = random.randint(1, 12)
    numero = random.randint(0, 4294967295 // espacos)
    texto = list(str(numero * espacos))
    for _ in range(random.randint(1, 12)):
        texto.insert(random.randint(0, len(texto)), random.choice("!\"#$%&'()*+,-./:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
    for _ in range(espacos):
        texto.insert(random.randint(1, len(texto) - 1), " ")
    return "".join(texto), numero


def draft76(porta, textos):
    s = socket.create_connection(("127.0.0.1", porta), 5)
    k1, n1 = chave76()
    k2, n2 = chave76()
    desafio = os.urandom(8)
    s.sendall(("GET /eco HTTP/1.1\r\nUpgrade: WebSocket\r\nConnection: Upgrade\r\nHost: 127.0.0.1:%d\r\n"
               "Origin: http://teste\r\nSec-WebSocket-Protocol: eco\r\nSec-WebSocket-Key1: %s\r\n"
               "Sec-WebSocket-Key2: %s\r\n\r\n" % (porta, k1, k2)).encode() + desafio)
    le_ate(s, b"\r\n\r\n")
    resposta = le(s, 16)
    if resposta != hashlib.md5(struct.pack(">II", n1, n2) + desafio).digest():
        raise SystemExit("ERRO resposta do desafio")
    for t in textos:
        s.sendall(b"\x00" + t.encode() + b"\xff")
        le(s, 1)
        print("RX", json.dumps(le_ate(s, b"\xff")[:-1].decode()), flush=True)
    s.sendall(b"\xff\x00")
    if le(s, 2) == b"\xff\x00" and s.recv(1) == b"":
        print("FECHADO", flush=True)


def mascara04(chave_quadro, chave_mascara, quadro):
    m = hashlib.sha1(chave_quadro + chave_mascara).digest()
    return bytes(b ^ m[i % 20] for i, b in enumerate(quadro))


def v4(porta, textos):
    s = socket.create_connection(("127.0.0.1", porta), 5)
    chave = base64.b64encode(os.urandom(16)).decode()
    s.sendall(("GET /eco HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Protocol: eco\r\nSec-WebSocket-Version: 4\r\n\r\n"
               % (porta, chave)).encode())
    cabecalho = le_ate(s, b"\r\n\r\n").decode()
    linhas = dict(l.split(": ", 1) for l in cabecalho.split("\r\n")[1:] if ": " in l)
    aceite = base64.b64encode(hashlib.sha1((chave + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11").encode()).digest())
    if linhas.get("Sec-WebSocket-Accept") != aceite.decode():
        raise SystemExit("ERRO aceite")
    chave_mascara = hashlib.sha1((chave + linhas["Sec-WebSocket-Nonce"] +
                                  "61AC5F19-FBBA-4540-B96F-6561F1AB40A8").encode()).digest()

    def envia(opcode, dados):
        chave_quadro = os.urandom(4)
        s.sendall(chave_quadro + mascara04(chave_quadro, chave_mascara, bytes([0x80 | opcode, len(dados)]) + dados))

    for t in textos:
        envia(4, t.encode())
        primeiro, tam = le(s, 2)
        print("RX", json.dumps(le(s, tam).decode()) if primeiro == 0x84 else "ERRO opcode", flush=True)
    envia(1, b"fim")
    primeiro, tam = le(s, 2)
    if primeiro == 0x81 and le(s, tam) == b"fim" and s.recv(1) == b"":
        print("FECHADO", flush=True)


if __name__ == "__main__":
    {"draft76": draft76, "v4": v4}[sys.argv[1]](int(sys.argv[2]), sys.argv[3:])
