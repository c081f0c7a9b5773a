#!/usr/bin/python3
"""WebSocket peer on python3-websockets (RFC 6455).

  par_ws.py servidor [CERT KEY]       echo server on a free loopback port (over TLS with the certificate and
                                      key); prints "PORTA <port>"
  par_ws.py cliente URL [--protocolo P] [--ca FILE] PASSO...
      (a wss:// URL trusts the authorities of FILE, else the system's)
      texto:T   sends the text, prints "RX <json of the answer>"
      binario:H sends the bytes of the hex text, prints "RX <json of the answer>"
      ping:T    pings with T, prints "PONG" once answered
      espera    prints "RX <json>" of the next message the server sends on its own
  then closes and prints "FECHADO <code>"; a connection that fails prints "FALHA <kind>" and ends with 1.

The echo server answers "ping-me" with a ping "pg", "close-me" by closing (1000, "tchau"), "diga:T" with "viu:"
and the JSON of the text it got (so a test sees exactly which characters arrived), anything else with itself.
"""
import asyncio
import json
import ssl
import sys

import websockets


async def eco(ws, path=None):
    try:
        async for m in ws:
            if m == "ping-me":
                await ws.ping(b"pg")
            elif m == "close-me":
                await ws.close(1000, "tchau")
                return
            elif isinstance(m, str) and m.startswith("diga:"):
                await ws.send("viu:" + json.dumps(m[5:]))
            else:
                await ws.send(m)
    except websockets.ConnectionClosed:
        pass


async def servidor(cert=None, chave=None):
    tls = None
    if cert:
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.load_cert_chain(cert, chave)
    async with websockets.serve(eco, "127.0.0.1", 0, subprotocols=["eco", "morvath-websocket"],
                                compression=None, ssl=tls) as s:
        print("PORTA", s.sockets[0].getsockname()[1], flush=True)
        await asyncio.Future()


def mostra(m):
    return json.dumps(m if isinstance(m, str) else {"binario": m.hex()})


async def cliente(url, protocolo, ca, passos):
    sub = [protocolo] if protocolo else None
    tls = ssl.create_default_context(cafile=ca) if url.startswith("wss:") else None
    async with websockets.connect(url, subprotocols=sub, compression=None, open_timeout=60, ssl=tls) as ws:
        for passo in passos:
            tipo, _, valor = passo.partition(":")
            if tipo == "texto":
                await ws.send(valor)
            elif tipo == "binario":
                await ws.send(bytes.fromhex(valor))
            elif tipo == "ping":
                await asyncio.wait_for(await ws.ping(valor.encode()), 5)
                print("PONG", flush=True)
                continue
            print("RX", mostra(await asyncio.wait_for(ws.recv(), 5)), flush=True)
        await ws.close()
        print("FECHADO", ws.close_code, flush=True)


def main():
    if sys.argv[1] == "servidor":
        asyncio.run(servidor(*sys.argv[2:4]))
        return
    args = sys.argv[2:]
    url = args.pop(0)
    opcoes = {"--protocolo": None, "--ca": None}
    while args and args[0] in opcoes:
        opcoes[args[0]] = args[1]
        args = args[2:]
    try:
        asyncio.run(cliente(url, opcoes["--protocolo"], opcoes["--ca"], args))
    except (OSError, asyncio.TimeoutError, websockets.WebSocketException) as e:
        print("FALHA", type(e).__name__, flush=True)
        sys.exit(1)


if __name__ == "__main__":
    main()
