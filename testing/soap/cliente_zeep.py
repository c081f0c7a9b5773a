#!/usr/bin/python3
"""SOAP client on python3-zeep, built from the WSDL that the server under test serves.

  cliente_zeep.py URL_DO_WSDL CHAMADA...
      each CHAMADA is a JSON list [operation, {argument: value}]; a value "$N" stands for the result of call N
      (counted from 1). Prints one line per call: "OK <json of the result>" or "FALHA <json of the fault
      text>". The service address is the one the WSDL names.
"""
import json
import sys

import zeep
import zeep.exceptions


def main():
    cliente = zeep.Client(sys.argv[1])
    resultados = []
    for texto in sys.argv[2:]:
        operacao, argumentos = json.loads(texto)
        for k, v in argumentos.items():
            if isinstance(v, str) and v.startswith("$"):
                argumentos[k] = resultados[int(v[1:]) - 1]
        try:
            resultados.append(getattr(cliente.service, operacao)(**argumentos))
            print("OK " + json.dumps(resultados[-1]), flush=True)
        except zeep.exceptions.Fault as f:
            resultados.append(None)
            print("FALHA " + json.dumps(f.message), flush=True)


if __name__ == "__main__":
    main()
