#!/usr/bin/env python3
"""Scripted TCP peer of the TCP tests: connects, listens, sends and receives raw bytes on command.

It prints "PORTA <n>" once its control port (on 127.0.0.1) listens, then serves each control connection in a
thread of its own: one command a line, one answer a line ("OK ..." or "ERRO ..."). The sockets a control
connection made are closed when it closes. The peer ends when its standard input closes.

Commands (bytes as hexadecimal, "-" for none; times in seconds):
  conecta ID IP PORTA [IP_ORIGEM PORTA_ORIGEM]   -> OK | ERRO <why>
  escuta ID IP PORTA                             -> OK porta=<n>
  aceita ID ESCUTA TEMPO                         -> OK ip=<ip> porta=<n> | ERRO tempo
  envia ID HEX                                   -> OK | ERRO <why>
  recebe ID N TEMPO     (until N bytes, the end or the time)   -> OK hex=<hex> fechou=0|1
  fechou ID TEMPO       (reads until the end or the time)      -> OK fechou=0|1 hex=<hex>
  quadros ID K TEMPO    (K frames of a 2-byte length, low byte first, and data) -> OK <hex>,<hex>,...
  fecha ID [reset]                               -> OK
"""
import os
import socket
import struct
import sys
import threading
import time


def hexa(b):
    return b.hex() if b else "-"


class Sessao:
    def __init__(self, controle):
        self.controle = controle
        self.socks = {}

    def fecha_tudo(self):
        for s in self.socks.values():
            try:
                s.close()
            except OSError:
                pass
        self.socks.clear()

    def recebe(self, s, n, tempo):
        fim = time.monotonic() + tempo
        dados = b""
        fechou = False
        while n is None or len(dados) < n:
            falta = fim - time.monotonic()
            if falta <= 0:
                break
            s.settimeout(falta)
            try:
                b = s.recv(65536 if n is None else n - len(dados))
            except socket.timeout:
                break
            except OSError:
                fechou = True
                break
            if not b:
                fechou = True
                break
            dados += b
        return dados, fechou

    def executa(self, partes):
        op = partes[0]
        if op == "conecta":
            s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            try:
                if len(partes) >= 6:
                    s.bind((partes[4], int(partes[5])))
                s.settimeout(60)  # a refusal comes at once; only a hung case waits this long
                s.connect((partes[2], int(partes[3])))
            except OSError as e:
                s.close()
                return "ERRO %s" % e.__class__.__name__
            self.socks[partes[1]] = s
            return "OK"
        if op == "escuta":
            s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            s.bind((partes[2], int(partes[3])))
            s.listen(8)
            self.socks[partes[1]] = s
            return "OK porta=%d" % s.getsockname()[1]
        if op == "aceita":
            l = self.socks[partes[2]]
            l.settimeout(float(partes[3]))
            try:
                s, par = l.accept()
            except socket.timeout:
                return "ERRO tempo"
            self.socks[partes[1]] = s
            return "OK ip=%s porta=%d" % par
        if op == "envia":
            dados = b"" if partes[2] == "-" else bytes.fromhex(partes[2])
            try:
                self.socks[partes[1]].sendall(dados)
            except OSError as e:
                return "ERRO %s" % e.__class__.__name__
            return "OK"
        if op == "recebe":
            dados, fechou = self.recebe(self.socks[partes[1]], int(partes[2]), float(partes[3]))
            return "OK hex=%s fechou=%d" % (hexa(dados), fechou)
        if op == "fechou":
            dados, fechou = self.recebe(self.socks[partes[1]], None, float(partes[2]))
            return "OK fechou=%d hex=%s" % (fechou, hexa(dados))
        if op == "quadros":
            s = self.socks[partes[1]]
            fim = time.monotonic() + float(partes[3])
            quadros = []
            for _ in range(int(partes[2])):
                cab, _f = self.recebe(s, 2, max(0.0, fim - time.monotonic()))
                if len(cab) < 2:
                    break
                n = struct.unpack("<H", cab)[0]
                corpo, _f = self.recebe(s, n, max(0.0, fim - time.monotonic()))
                if len(corpo) < n:
                    break
                quadros.append(hexa(corpo))
            return "OK " + ",".join(quadros)
        if op == "fecha":
            s = self.socks.pop(partes[1], None)
            if s is not None:
                if len(partes) > 2 and partes[2] == "reset":
                    s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                s.close()
            return "OK"
        return "ERRO comando"

    def serve(self):
        arquivo = self.controle.makefile("r", encoding="ascii", newline="\n")
        try:
            for linha in arquivo:
                partes = linha.split()
                if not partes:
                    continue
                try:
                    resposta = self.executa(partes)
                except (KeyError, IndexError, ValueError, OSError) as e:
                    resposta = "ERRO %s" % e.__class__.__name__
                self.controle.sendall((resposta + "\n").encode("ascii"))
        except OSError:
            pass
        finally:
            self.fecha_tudo()
            self.controle.close()


def main():
    controle = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    controle.bind(("127.0.0.1", 0))
    controle.listen(16)
    print("PORTA %d" % controle.getsockname()[1], flush=True)

    def aceita():
        while True:
            c, _ = controle.accept()
            threading.Thread(target=Sessao(c).serve, daemon=True).start()

    threading.Thread(target=aceita, daemon=True).start()
    # Ends with the test program, whose end closes our standard input.
    while os.read(0, 4096):
        pass


if __name__ == "__main__":
    main()
