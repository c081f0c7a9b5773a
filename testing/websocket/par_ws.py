#!/usr/bin/python3
"""WebSocket peer on python3-websockets (RFC 6455).

  par_ws.py servidor                  echo server on a free loopback port; prints "PORTA <port>"
  par_ws.py cliente URL [--protocolo P] PASSO...
      texto:T   sends the text, prints "RX <json of the answer>"
      binario:H sends the bytes of the hex text, prints "RX <json of the answer>"
      ping:T    pings with T, prints "PONG" once answered
      espera    prints "RX <json>" of the next message the server sends on its own
  then closes and prints "FECHADO <code>".

The echo server answers "ping-me" with a ping "pg", "close-me" by closing (1000, "tchau"), "diga:T" with "viu:"
and the JSON of the text it got (so a test sees exactly which characters arrived), anything else with itself.
"""
import asyncio
import json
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


async def servidor():
    async with websockets.serve(eco, "127.0.0.1", 0, subprotocols=["eco", "morvath-websocket"],
                                compression=None) as s:
        print("PORTA", s.sockets[0].getsockname()[1], flush=True)
        await asyncio.Future()


def mostra(m):
    return json.dumps(m if isinstance(m, str) else {"binario": m.hex()})


async def cliente(url, protocolo, passos):
    sub = [protocolo] if protocolo else None
    async with websockets.connect(url, subprotocols=sub, compression=None, open_timeout=5) as ws:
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
        asyncio.run(servidor())
        return
    args = sys.argv[2:]
    url = args.pop(0)
    protocolo = None
    if args and args[0] == "--protocolo":
        protocolo = args[1]
        args = args[2:]
    asyncio.run(cliente(url, protocolo, args))


if __name__ == "__main__":
    main()
