"""Plumbing shared by the loopback peers of testing/peers: the control port, where each test case sends one
command a line and reads one answer a line, a journal that cases wait on, and listeners on loopback addresses
of their own.

A peer prints "PORTA <n>" once its control port (on 127.0.0.1) listens and serves until it is ended (the
fixture ends it with the test program). Commands are split at blanks; bytes travel as hexadecimal ("-" for
none). Each peer gives a function that takes the command's words and returns the answer line.
"""
import random
import socket
import struct
import sys
import threading
import time


def hexa(dados):
    return dados.hex() if dados else "-"


def de_hexa(texto):
    return b"" if texto == "-" else bytes.fromhex(texto)


def reseta(s):
    """Closes with a reset: nothing of the connection lingers on either side. A thread reading it is woken (the
    reset goes out once it lets the socket go)."""
    try:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        s.shutdown(socket.SHUT_RD)
    except OSError:
        pass
    fecha(s)


def fecha(s):
    try:
        s.close()
    except OSError:
        pass


def encerra(s):
    """Ends a connection or a listener at once, also when another thread is waiting on it (a close alone would
    leave it open until that thread let it go)."""
    try:
        s.shutdown(socket.SHUT_RDWR)
    except OSError:
        pass
    fecha(s)


def escuta(ip, porta):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        s.bind((ip, porta))
        s.listen(16)
    except OSError:
        s.close()
        raise
    return s


def escuta_em_loopback_proprio(porta):
    """Listens on porta of a loopback address that nothing else uses (127.a.b.c picked at random), so that
    two test programs that need the same fixed port never meet. Returns (socket, address)."""
    for _ in range(500):
        ip = "127.%d.%d.%d" % (random.randint(1, 254), random.randint(0, 255), random.randint(2, 254))
        try:
            return escuta(ip, porta), ip
        except OSError:
            continue
    raise OSError("no loopback address is free")


def recebe_tudo(s, tempo):
    """What the peer sends until it closes or tempo passes; (bytes, closed)."""
    fim = time.monotonic() + tempo
    dados = b""
    while True:
        falta = fim - time.monotonic()
        if falta <= 0:
            return dados, False
        s.settimeout(falta)
        try:
            b = s.recv(65536)
        except socket.timeout:
            return dados, False
        except OSError:
            return dados, True
        if not b:
            return dados, True
        dados += b


class Diario:
    """What a peer received, in order, which cases wait on."""

    def __init__(self):
        self.cond = threading.Condition()
        self.itens = []

    def poe(self, item):
        with self.cond:
            self.itens.append(item)
            self.cond.notify_all()

    def limpa(self):
        with self.cond:
            self.itens = []

    def espera(self, n, tempo):
        """The first n items once there are n, or all there are when tempo passes."""
        fim = time.monotonic() + tempo
        with self.cond:
            while len(self.itens) < n:
                falta = fim - time.monotonic()
                if falta <= 0:
                    break
                self.cond.wait(falta)
            return list(self.itens[:max(n, 0)]) if n >= 0 else list(self.itens)


def em_thread(funcao, *args):
    t = threading.Thread(target=funcao, args=args, daemon=True)
    t.start()
    return t


def serve(executa):
    """Runs the control port: executa(words) gives each answer line. Never returns."""
    controle = escuta("127.0.0.1", 0)
    print("PORTA %d" % controle.getsockname()[1], flush=True)

    def atende(c):
        arquivo = c.makefile("r", encoding="latin-1", newline="\n")
        try:
            for linha in arquivo:
                partes = linha.split()
                if not partes:
                    continue
                try:
                    resposta = executa(partes)
                except (KeyError, IndexError, ValueError, OSError) as e:
                    resposta = "ERRO %s %s" % (e.__class__.__name__, e)
                c.sendall((resposta.replace("\n", " ") + "\n").encode("latin-1"))
        except OSError:
            pass
        finally:
            fecha(c)

    while True:
        c, _ = controle.accept()
        em_thread(atende, c)


def principal(executa):
    try:
        serve(executa)
    except KeyboardInterrupt:
        sys.exit(0)


class Servico:
    """The listener of a peer's service and the connections it accepted: a new listener (novo in the peers'
    commands) ends the earlier one with all its connections, so that each test case starts clean. What the
    connections received goes to the journal."""

    def __init__(self):
        self.trava = threading.Lock()
        self.escuta = None
        self.conexoes = []
        self.geracao = 0
        self.diario = Diario()

    def fecha_tudo(self):
        with self.trava:
            self.geracao += 1
            if self.escuta is not None:
                encerra(self.escuta)
            for c in self.conexoes:
                reseta(c)
            self.escuta = None
            self.conexoes = []
        self.diario.limpa()

    def abre(self, s, atende, atraso=0.0):
        """Serves the listener s: each connection it accepts goes to atende(connection, (ip, port)) in a thread
        of its own; with atraso, accepting starts only after that many seconds."""
        with self.trava:
            self.escuta = s
            geracao = self.geracao

        def aceita():
            if atraso:
                time.sleep(atraso)
            while True:
                try:
                    c, par = s.accept()
                except OSError:
                    return
                with self.trava:
                    if geracao != self.geracao:
                        fecha(c)
                        return
                    self.conexoes.append(c)
                em_thread(atende, c, par)

        em_thread(aceita)

    def conversa(self, c, passo):
        """Runs passo(c), which answers the client and returns (what it read, whether to go on), then reads
        what the client still sends until it closes; the connection is then closed and all it sent journaled."""
        recebido = b""
        try:
            recebido, segue = passo(c)
            if segue:
                resto, _ = recebe_tudo(c, 60)
                recebido += resto
        except OSError:
            pass
        finally:
            fecha(c)
            self.diario.poe(recebido)

    def ultima_conexao(self):
        with self.trava:
            return self.conexoes[-1] if self.conexoes else None
