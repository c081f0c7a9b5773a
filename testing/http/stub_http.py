#!/usr/bin/env python3
"""HTTP(S) stub server for tests: records every request and answers from a script.

    stub_http.py --pasta DIR [--certificado PEM --chave KEY [--ca PEM --cliente opcional|exigido]] [--compartilhado]

Listens on a free loopback port and prints "PORTA <n>" on its first line of output. It ends when its standard
input closes, or, with --compartilhado (a peer that the cases of a test program share), by a signal. Every request is appended
to DIR/pedidos as a record of length-prefixed fields (see Diario). Answers come from the first rule of
DIR/roteiro.json that matches (read again at every request); without one the answer is 200 with "ok".

A rule: {"caminho": exact path, "prefixo": path prefix, "metodo": method, "status": 200,
         "cabecalhos": [[name, value], ...], "corpo": text (ISO-8859-1), "eco": true (the request body back),
         "gzip": true (compressed, with Content-Encoding), "atraso": seconds before answering,
         "vezes": uses before the rule expires}

Other stubs reuse this one: subclass Tratador and override responde(pedido), then call principal(argv, classe).
"""

import argparse
import gzip
import json
import os
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class Diario:
    """The journal: per request "PEDIDO\\n", then "<field> <length>\\n<bytes>\\n" per field, then "FIM\\n".
    Fields: metodo, alvo (the request target), caminho, consulta, versao, cabecalho (one per header line,
    "Name: value", in the order received), corpo (de-chunked), cliente (the client certificate's CN)."""

    def __init__(self, caminho):
        self.caminho = caminho
        self.trava = threading.Lock()

    def grava(self, campos):
        partes = [b"PEDIDO\n"]
        for nome, valor in campos:
            if isinstance(valor, str):
                valor = valor.encode("latin-1", "replace")
            partes.append(b"%s %d\n" % (nome.encode(), len(valor)))
            partes.append(valor + b"\n")
        partes.append(b"FIM\n")
        with self.trava, open(self.caminho, "ab") as f:
            f.write(b"".join(partes))


class Roteiro:
    """The scripted answers; a rule with "vezes" counts its uses in this process."""

    def __init__(self, caminho):
        self.caminho = caminho
        self.trava = threading.Lock()
        self.usos = {}

    def regra(self, metodo, caminho):
        try:
            with open(self.caminho, encoding="utf-8") as f:
                regras = json.load(f).get("regras", [])
        except (OSError, ValueError):
            return {}
        with self.trava:
            for i, r in enumerate(regras):
                if "metodo" in r and r["metodo"] != metodo:
                    continue
                if "caminho" in r and r["caminho"] != caminho:
                    continue
                if "prefixo" in r and not caminho.startswith(r["prefixo"]):
                    continue
                if "vezes" in r:
                    if self.usos.get(i, 0) >= r["vezes"]:
                        continue
                    self.usos[i] = self.usos.get(i, 0) + 1
                return r
        return {}


class Resposta:
    def __init__(self, status=200, cabecalhos=None, corpo=b"ok", atraso=0.0, comprime=False):
        self.status = status
        self.cabecalhos = cabecalhos if cabecalhos is not None else [("Content-Type", "text/plain")]
        self.corpo = corpo
        self.atraso = atraso
        self.comprime = comprime


class Tratador(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    diario = None
    roteiro = None

    def log_message(self, *args):
        pass

    def setup(self):
        self.falhou_tls = False
        if isinstance(self.request, ssl.SSLSocket):
            # The handshake waits for the client as long as it keeps the connection: a client slowed down (by the
            # emulator, by a loaded machine) reads its certificate store before it says hello, and every
            # connection has a thread of its own.
            try:
                self.request.do_handshake()
            except (ssl.SSLError, OSError):
                self.falhou_tls = True
        super().setup()

    def handle(self):
        if not self.falhou_tls:
            try:
                super().handle()
            except (ConnectionError, ssl.SSLError, OSError):
                pass

    def le_corpo(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            partes = []
            while True:
                linha = self.rfile.readline()
                tamanho = int(linha.split(b";")[0].strip() or b"0", 16)
                if tamanho == 0:
                    while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                        pass
                    return b"".join(partes)
                partes.append(self.rfile.read(tamanho))
                self.rfile.readline()
        n = int(self.headers.get("Content-Length", "0") or "0")
        return self.rfile.read(n) if n > 0 else b""

    def cliente(self):
        if not isinstance(self.request, ssl.SSLSocket):
            return ""
        cert = self.request.getpeercert() or {}
        for rdn in cert.get("subject", ()):
            for nome, valor in rdn:
                if nome == "commonName":
                    return valor
        return ""

    def trata(self):
        corpo = self.le_corpo()
        caminho, _, consulta = self.path.partition("?")
        pedido = {
            "metodo": self.command,
            "alvo": self.path,
            "caminho": caminho,
            "consulta": consulta,
            "versao": self.request_version,
            "cabecalhos": [f"{k}: {v}" for k, v in self.headers.items()],
            "corpo": corpo,
            "cliente": self.cliente(),
        }
        campos = [(k, pedido[k]) for k in ("metodo", "alvo", "caminho", "consulta", "versao")]
        campos += [("cabecalho", c) for c in pedido["cabecalhos"]]
        campos += [("corpo", corpo), ("cliente", pedido["cliente"])]
        self.diario.grava(campos)
        r = self.responde(pedido)
        if r.atraso > 0:
            time.sleep(r.atraso)
        dados = gzip.compress(r.corpo) if r.comprime else r.corpo
        try:
            self.send_response(r.status)
            for k, v in r.cabecalhos:
                self.send_header(k, v)
            if r.comprime:
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(dados)))
            self.send_header("Connection", "close")
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(dados)
        except (ConnectionError, ssl.SSLError, OSError):
            pass
        self.close_connection = True

    def responde(self, pedido):
        """The scripted answer; stubs built on this one override it."""
        regra = self.roteiro.regra(pedido["metodo"], pedido["caminho"])
        if not regra:
            return Resposta()
        corpo = pedido["corpo"] if regra.get("eco") else regra.get("corpo", "ok").encode("latin-1")
        cabecalhos = [tuple(c) for c in regra.get("cabecalhos", [["Content-Type", "text/plain"]])]
        return Resposta(regra.get("status", 200), cabecalhos, corpo, float(regra.get("atraso", 0)),
                        bool(regra.get("gzip")))

    do_GET = do_POST = do_PUT = do_PATCH = do_DELETE = do_HEAD = trata


class Servidor(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass


def vigia_entrada():
    while sys.stdin.buffer.read(4096):
        pass
    os._exit(0)


def principal(argv, classe=Tratador):
    p = argparse.ArgumentParser()
    p.add_argument("--pasta", required=True)
    p.add_argument("--certificado")
    p.add_argument("--chave")
    p.add_argument("--ca")
    p.add_argument("--cliente", choices=("opcional", "exigido"))
    p.add_argument("--compartilhado", action="store_true")
    a = p.parse_args(argv)

    os.makedirs(a.pasta, exist_ok=True)
    tratador = type("TratadorDoStub", (classe,), {
        "diario": Diario(os.path.join(a.pasta, "pedidos")),
        "roteiro": Roteiro(os.path.join(a.pasta, "roteiro.json")),
    })
    servidor = Servidor(("127.0.0.1", 0), tratador)
    if a.certificado:
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(a.certificado, a.chave)
        if a.ca:
            ctx.load_verify_locations(a.ca)
        if a.cliente:
            ctx.verify_mode = ssl.CERT_REQUIRED if a.cliente == "exigido" else ssl.CERT_OPTIONAL
        servidor.socket = ctx.wrap_socket(servidor.socket, server_side=True, do_handshake_on_connect=False)
    # The fixture holds our standard input open: its end (the test stopped or died) ends the stub.
    if not a.compartilhado:
        threading.Thread(target=vigia_entrada, daemon=True).start()
    print(f"PORTA {servidor.server_address[1]}", flush=True)
    servidor.serve_forever()


if __name__ == "__main__":
    principal(sys.argv[1:])
