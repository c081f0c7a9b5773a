#!/usr/bin/env python3
"""Loopback parking servers for the tests of the transaction-end providers, one port each.

    par_estacionamento.py --pasta DIR [--compartilhado]

Its first line of output is "PORTAS nepos=<n> linkc=<n> sysparking=<n> torvela=<n> npospag=<n> wps=<n>
skidata=<n>"; it ends when its standard input closes, or, with --compartilhado (the cases of a test program
share it), by a signal. Every request is appended to DIR/diario as
one line "<server> <hex of the bytes received>" (a TCP frame with its length or LF, an HTTP request with its
head and body as they came); every answer a TCP server has sent whole is appended to DIR/respostas as a line
with the server's name.

Answers follow DIR/roteiro.json, read again at every request: {"<server>": [answer, ...], ...}; each answer
serves the next request of that server, in order (rewriting the file starts the lists anew); without one a
server gives its default answer. Texts are ISO-8859-1. Keys of an answer:

Every server:
  "falha": "fecha"      the connection is closed without an answer
           "silencio"   nothing is sent until the client closes (or 30 seconds pass)
TCP servers (the request is echoed where the protocol echoes it):
  nepos       (frames of a 2-byte length, low byte first) "status" (0), "exibicao", "impressao", "eco_errado":
              "assinatura" | "tipo" | "sequencial" | "pdv" | "cartao"; "tamanho" the answer's length (498)
  linkc       (frames of 5 digits of length) "status" ("0000"), "mensagem", "versao" ("V11"), "ticket" (the
              request's 13 characters)
  sysparking  (texts ended by LF) "tipo" 60 | 132, "prefixo" (5 leading characters), "status" ("0000"),
              "mensagem", "valor" (22 digits of stored units), "versao", "ticket", "sem_lf": true (the text goes
              without its LF and the connection stays open until the client closes)
  and for all three: "tamanho" (the answer cut or padded with blanks), "bruto": hex bytes sent as they stand
HTTP servers (torvela, npospag, wps: XML; skidata: JSON):
  "status" (200), "corpo" (the body, ISO-8859-1 text) or "corpo_utf8" (the body, sent as UTF-8), "tipo"
  (Content-Type), "modo": "continua" ("100 Continue" and an empty line before the head) | "pedacos" (the body
  chunked in three, each size line with an extension)
"""

import argparse
import json
import os
import signal
import socket
import socketserver
import struct
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from xml.sax.saxutils import escape

PASTA = "."


class Roteiro:
    """The answers of roteiro.json, each list consumed in order; a new text of the file starts it anew."""

    def __init__(self):
        self.trava = threading.Lock()
        self.texto = None
        self.usados = {}

    def proxima(self, servidor):
        try:
            with open(os.path.join(PASTA, "roteiro.json"), encoding="latin-1") as f:
                texto = f.read()
            lista = json.loads(texto).get(servidor, [])
        except (OSError, ValueError):
            return {}
        with self.trava:
            if texto != self.texto:
                self.texto, self.usados = texto, {}
            n = self.usados.get(servidor, 0)
            if n >= len(lista):
                return {}
            self.usados[servidor] = n + 1
            return lista[n]


ROTEIRO = Roteiro()
TRAVA_DIARIO = threading.Lock()


def anota(servidor, dados):
    with TRAVA_DIARIO, open(os.path.join(PASTA, "diario"), "a", encoding="ascii") as f:
        f.write(f"{servidor} {dados.hex() or '-'}\n")


def enviou(servidor):
    with TRAVA_DIARIO, open(os.path.join(PASTA, "respostas"), "a", encoding="ascii") as f:
        f.write(servidor + "\n")


def latin1(texto):
    return texto.encode("latin-1")


def ajusta(dados, resposta):
    if "tamanho" in resposta:
        n = resposta["tamanho"]
        dados = dados[:n].ljust(n, b" ")
    return dados


def espera_fim(sock):
    sock.settimeout(30)
    try:
        while sock.recv(4096):
            pass
    except OSError:
        pass


# ---- TCP servers ------------------------------------------------------------------------------------------------

def le_exato(sock, n):
    dados = b""
    while len(dados) < n:
        b = sock.recv(n - len(dados))
        if not b:
            raise ConnectionError
        dados += b
    return dados


def resposta_nepos(pedido, r):
    if "bruto" in r:
        return bytes.fromhex(r["bruto"])
    resp = bytearray(498)
    resp[0:98] = pedido[0:98].ljust(98, b"\0")
    errado = r.get("eco_errado")
    campos = {"assinatura": 2, "tipo": 18, "sequencial": 22, "pdv": 30, "cartao": 34}
    if errado in campos:
        resp[campos[errado]] ^= 0x01
    struct.pack_into("<I", resp, 98, r.get("status", 0))
    exibicao = latin1(r.get("exibicao", "Ticket validado"))[:256]
    impressao = latin1(r.get("impressao", "ESTACIONAMENTO VALIDADO"))[:140]
    resp[102:102 + len(exibicao)] = exibicao
    resp[358:358 + len(impressao)] = impressao
    return ajusta(bytes(resp), r)


def resposta_linkc(pedido, r):
    if "bruto" in r:
        return bytes.fromhex(r["bruto"])
    versao = latin1(r.get("versao", "V11"))
    ticket = latin1(r["ticket"]) if "ticket" in r else pedido[3:16]
    mensagem = latin1(r.get("mensagem", "Ticket validado"))[:40].ljust(40, b"\0")
    return ajusta(versao + ticket + latin1(r.get("status", "0000")) + mensagem, r)


def resposta_sysparking(pedido, r):
    if "bruto" in r:
        return bytes.fromhex(r["bruto"])
    versao = latin1(r.get("versao", "V11"))
    ticket = latin1(r["ticket"]) if "ticket" in r else pedido[3:16]
    status = latin1(r.get("status", "0000"))
    mensagem = latin1(r.get("mensagem", "Pagamento registrado"))[:40].ljust(40, b"\0")
    if r.get("tipo", 60 if len(pedido) < 74 else 132) == 60:
        texto = versao + ticket + status + mensagem
    else:
        valor = latin1(r.get("valor", "0" * 18 + "1250"))
        texto = versao + ticket + b"0" * 22 + status + mensagem + b"0" * 28 + valor
    return ajusta(latin1(r.get("prefixo", "")) + texto, r)


class Tcp(socketserver.BaseRequestHandler):
    nome = ""

    def handle(self):
        try:
            while True:
                pedido, quadro = self.recebe()
                anota(self.nome, quadro)
                r = ROTEIRO.proxima(self.nome)
                falha = r.get("falha")
                if falha == "fecha":
                    return
                if falha == "silencio":
                    espera_fim(self.request)
                    return
                if not self.envia(pedido, r):
                    return
        except (ConnectionError, OSError):
            pass


class Nepos(Tcp):
    nome = "nepos"

    def recebe(self):
        cabeca = le_exato(self.request, 2)
        n = struct.unpack("<H", cabeca)[0]
        dados = le_exato(self.request, n)
        return dados, cabeca + dados

    def envia(self, pedido, r):
        dados = resposta_nepos(pedido, r)
        self.request.sendall(struct.pack("<H", len(dados)) + dados)
        enviou(self.nome)
        return True


class Linkc(Tcp):
    nome = "linkc"

    def recebe(self):
        cabeca = le_exato(self.request, 5)
        dados = le_exato(self.request, int(cabeca))
        return dados, cabeca + dados

    def envia(self, pedido, r):
        dados = resposta_linkc(pedido, r)
        self.request.sendall(b"%05d" % len(dados) + dados)
        enviou(self.nome)
        return True


class Sysparking(Tcp):
    nome = "sysparking"

    def recebe(self):
        dados = b""
        while not dados.endswith(b"\n"):
            b = self.request.recv(1)
            if not b:
                raise ConnectionError
            dados += b
        return dados[:-1], dados

    def envia(self, pedido, r):
        dados = resposta_sysparking(pedido, r)
        if r.get("sem_lf"):
            self.request.sendall(dados)
            enviou(self.nome)
            espera_fim(self.request)
            return False
        self.request.sendall(dados + b"\n")
        enviou(self.nome)
        return True


# ---- HTTP servers ------------------------------------------------------------------------------------------------

def xml(raiz, conteudo):
    return f'<?xml version="1.0" encoding="ISO-8859-1"?><{raiz}>{conteudo}</{raiz}>'


def elementos(campos):
    return "".join(f"<{k}>{escape(str(v))}</{k}>" for k, v in campos.items())


def padrao_torvela(pedido):
    campos = {"Mensagem_Erro": "", "Loja": "12", "Operador": "7", "Cartao": "123456",
              "Valor_Compra": "50.00", "Data_Hora_Entrada": "05/03/2024 14:07:00",
              "Data_Hora_Pagamento": "", "Data_Hora_Validacao": "", "Tempo_Permanencia": "00:30",
              "Valor_A_Pagar": "12.50", "Minutos_Restantes": "15"}
    return xml("Torvela", f"<Consultar>{elementos(campos)}</Consultar><Pagar>{elementos(campos)}</Pagar>")


def padrao_npospag(pedido):
    if b"/Null/Null/" in pedido:
        return xml("NEPOS", elementos({"iTipoMensagem": 0, "iDataHoraMensagem": 1709658420,
                                       "iDataHoraValidada": 1709662020, "iRPS": 77, "iRPSControle": 1234,
                                       "iTabelaCobranca": 3, "sDescDataHoraValidada": "05/03/2024 15:07",
                                       "sNumeroCartao": "123456", "sSerieRPS": "A1", "sValor": "12,50"}))
    return xml("NEPOS", elementos({"iTipoMensagem": 0, "iDataHoraAValidar": 1709658420,
                                   "iDataHoraEntrada": 1709654820, "iDataHoraValidada": 1709658420,
                                   "iValorAPagar": 1250, "iValorPago": 0,
                                   "sDescDataHoraEntrada": "05/03/2024 13:07",
                                   "sDescDataHoraValidada": "05/03/2024 14:07"}))


def resposta_wps(operacao, retorno):
    return f"<ns:{operacao}Response><return>{escape(retorno)}</return></ns:{operacao}Response>"


def padrao_wps(pedido):
    interno = xml("retorno", elementos({"tipoRetorno": 0, "descricaoRetorno": "Ticket liberado",
                                        "valorTotal": "15.00", "valorAPagar": "12.50",
                                        "valorPreValidado": "2.50", "tempoPreValidado": 30}))
    corpo = "".join(resposta_wps(o, interno) for o in ("consultarSaldoTicket", "pagarTicket", "isentarTicket",
                                                       "abonarTicket"))
    return ('<?xml version="1.0" encoding="ISO-8859-1"?><soap:Envelope '
            'xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/" xmlns:ns="http://ws.wps/">'
            f"<soap:Body>{corpo}</soap:Body></soap:Envelope>")


def padrao_skidata(pedido):
    return json.dumps({"status": "OK", "message": "Obrigado pela compra"})


class Http(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    nome = ""
    padrao = None
    tipo = "application/xml; charset=ISO-8859-1"

    def log_message(self, *args):
        pass

    def trata(self):
        n = int(self.headers.get("Content-Length", "0") or "0")
        corpo = self.rfile.read(n) if n > 0 else b""
        cabeca = self.requestline + "\r\n" + "".join(f"{k}: {v}\r\n" for k, v in self.headers.items()) + "\r\n"
        pedido = latin1(cabeca) + corpo
        anota(self.nome, pedido)
        r = ROTEIRO.proxima(self.nome)
        falha = r.get("falha")
        if falha == "fecha":
            self.close_connection = True
            self.request.shutdown(socket.SHUT_RDWR)
            return
        if falha == "silencio":
            espera_fim(self.request)
            self.close_connection = True
            return
        if "corpo_utf8" in r:
            dados = r["corpo_utf8"].encode("utf-8")
        elif "corpo" in r:
            dados = latin1(r["corpo"])
        else:
            dados = type(self).padrao(pedido).encode("latin-1")
        status = r.get("status", 200)
        tipo = r.get("tipo", self.tipo)
        cabecalhos = f"Content-Type: {tipo}\r\nConnection: close\r\n".encode()
        primeira = f"HTTP/1.1 {status} {'OK' if status == 200 else 'Erro'}\r\n".encode()
        if r.get("modo") == "pedacos":
            terco = max(1, len(dados) // 3)
            partes = [dados[i:i + terco] for i in range(0, len(dados), terco)]
            corpo = b"".join(b"%x;parte=%d\r\n" % (len(p), i) + p + b"\r\n" for i, p in enumerate(partes))
            bruto = primeira + cabecalhos + b"Transfer-Encoding: chunked\r\n\r\n" + corpo + b"0\r\n\r\n"
        else:
            bruto = primeira + cabecalhos + b"Content-Length: %d\r\n\r\n" % len(dados) + dados
        if r.get("modo") == "continua":
            bruto = b"HTTP/1.1 100 Continue\r\n\r\n" + bruto
        self.close_connection = True
        self.wfile.write(bruto)

    def do_GET(self):
        self.trata()

    def do_POST(self):
        self.trata()


class Torvela(Http):
    nome = "torvela"
    padrao = padrao_torvela


class NeposPag(Http):
    nome = "npospag"
    padrao = padrao_npospag


class Wps(Http):
    nome = "wps"
    padrao = padrao_wps


class Skidata(Http):
    nome = "skidata"
    padrao = padrao_skidata
    tipo = "application/json"


class ServidorTcp(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


class ServidorHttp(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass


def principal():
    global PASTA
    args = argparse.ArgumentParser()
    args.add_argument("--pasta", required=True)
    args.add_argument("--compartilhado", action="store_true")
    a = args.parse_args()
    PASTA = a.pasta
    os.makedirs(PASTA, exist_ok=True)
    servidores = [("nepos", ServidorTcp(("127.0.0.1", 0), Nepos)),
                  ("linkc", ServidorTcp(("127.0.0.1", 0), Linkc)),
                  ("sysparking", ServidorTcp(("127.0.0.1", 0), Sysparking)),
                  ("torvela", ServidorHttp(("127.0.0.1", 0), Torvela)),
                  ("npospag", ServidorHttp(("127.0.0.1", 0), NeposPag)),
                  ("wps", ServidorHttp(("127.0.0.1", 0), Wps)),
                  ("skidata", ServidorHttp(("127.0.0.1", 0), Skidata))]
    for _, s in servidores:
        threading.Thread(target=s.serve_forever, daemon=True).start()
    print("PORTAS " + " ".join(f"{n}={s.server_address[1]}" for n, s in servidores), flush=True)
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    if a.compartilhado:
        while True:
            time.sleep(3600)
    try:
        while sys.stdin.buffer.read(4096):
            pass
    except OSError:
        pass
    os._exit(0)


if __name__ == "__main__":
    principal()
