#!/usr/bin/python3
"""The FTP server of the tests: pyftpdlib on a free loopback port, one user with every right over the folder
given, unix LIST format. Prints "PORTA <n>" once it listens and ends when its standard input closes.

Entries whose names begin with "hostil_" are listed as "../<rest>", as a hostile server could list them.

    servidor_ftp.py FOLDER USER PASSWORD
"""
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

HOSTIL = b" hostil_"


class Arquivos(AbstractedFS):
    def format_list(self, basedir, listing, ignore_err=True):
        # The lines come encoded.
        for linha in super().format_list(basedir, listing, ignore_err):
            p = linha.rfind(HOSTIL)
            if p >= 0:
                linha = linha[:p] + b" ../" + linha[p + len(HOSTIL):]
            yield linha


def espera_fim():
    sys.stdin.read()
    os._exit(0)


def principal():
    pasta, usuario, senha = sys.argv[1:4]
    logging.basicConfig(level=logging.WARNING)
    autorizador = DummyAuthorizer()
    autorizador.add_user(usuario, senha, pasta, perm="elradfmwMT")
    FTPHandler.authorizer = autorizador
    FTPHandler.abstracted_fs = Arquivos
    # A refused login is answered at once (a real server waits to slow guessing down).
    FTPHandler.auth_failed_timeout = 0
    servidor = FTPServer(("127.0.0.1", 0), FTPHandler)
    print("PORTA %d" % servidor.socket.getsockname()[1], flush=True)
    threading.Thread(target=espera_fim, daemon=True).start()
    servidor.serve_forever()


if __name__ == "__main__":
    principal()
