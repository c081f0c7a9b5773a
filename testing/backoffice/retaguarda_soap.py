#!/usr/bin/env python3
"""Loopback SOAP back office for the tests of the back-office client.

    retaguarda_soap.py --pasta DIR

Built on ../http/stub_http.py: every request goes to the journal DIR/pedidos as it came, the first line of
output is "PORTA <n>", and the server ends when its standard input closes. A request target may be absolute
("http://host:port/path", as a client that writes its own requests sends it): its path is what counts.

Each port is described by a file of portas/ (path, namespace, operations with their action, typed request
elements in order and result element), written from the service descriptions, apart from the client. Every
request is checked against its port: POST, Content-Type, SOAPAction, the envelope as Python's XML parser reads
it, exactly one ns:<op> in the Body, its elements in order, named without prefix, without attributes, with
values of their types, and a Content-Length that counts the envelope exactly (the body ends with the envelope's
closing tag and its line end; what comes beyond the length may only be one more line end). A mismatch is
answered with HTTP 500 and a Fault naming it, and the same text is written as a line to DIR/recusas.

The SaaS redirector: autenticarUsuario issues session identifiers to the keys and passwords it knows (anything
else is answered with a Fault). A request on the redirector's path with sou_pdv=1 and the SaaS header
(AuthenticationInfo) is served by the service that its saas_service names while its session is valid; an
unknown or expired session, or no header at all, is answered with HTTP 500. DIR/sessoes holds the fixture's
orders, one a line, read as they are added: "abre <id>" makes a session valid, "expira" ends every session
open so far.

The direct loyalty server answers at /WSFIDELIZPDV_WEB/awws/nsfideliz.awws and at any path ending in
/nsfideliz.awws: a document-style envelope whose Body holds sAxml_envio (the terminal's document inside CDATA
sections), nACodLojaTrans and nACodPDVTrans, under the SOAPAction "urn:nsfideliz/FidelizAcesso"; the answer
document comes in Body/FidelizAcessoResult.

The transaction-end services: the own service (ZFimTrnAcesso: the terminal's request document in xml_de_ida, an
answer document in UTF-8 in xml_de_resposta, by its "solicitacao": 1 validation, 2 descriptor, 3 value, 4
confirmation) and TECHNIK (CheckoutMercado_1: "S", twelve characters and a date for a code that does not begin
with 9, "X" for one that does) are ports like the others. The parking services WPST (at any path ending in
/ws/validacaoTicketsService) and AVCESTACI (ending in /ws.dll/soap/IdmServer) are document-style: an envelope
posted as application/xml whose Body holds the operation's element (prefix web, or urn for
urn:moduloServer-IdmServer) with its values; the answer's Body holds <op>Response with "return", a document of
its own (tipoRetorno 0 and the amounts by default).

Replies come from the handlers below: fixtures (records, orders, containers, vouchers, operators, messages,
prices, with accented texts) and state kept for the life of the server (movements sent come back from
RecuperaCupom, voucher reservations, command cards, passwords, sessions, Paf stock files and tender reports
written into DIR/paf, fiscal registers and files asked for (pending, then done), the process lock).

DIR/roteiro.json may hold, beside the base stub's "regras", "injecoes": a list of
{"tipo": ..., "vezes": n (default 1), "operacao": name (optional), ...}, each serving the next n calls (of that
operation). Kinds:
  fault200                     a Fault in an HTTP 200
  fault500                     HTTP 500 with a Fault
  http404                      HTTP 404
  atraso       "segundos"      the answer comes that late
  fecha                        the connection is closed without an answer
  truncado                     the reply cut in half
  sem_body                     an envelope without Body
  outra_raiz                   the reply document under another root ("OUTRA")
  resultado    "texto"         RESULTADO holds that text
  nok          "codigo", "msg" a refusal; a null code or message leaves its element out
  booleano     "texto"         a boolean result holds that text
  dois_returns "primeiro"      a first result element before the real one
  outro_filho                  another child element before the result
  outro_prefixo                the response and result elements under another prefix
  base64                       the result sent as xsd:base64Binary
  retorno      "texto"         the result text replaced as it stands (WPST, AVCESTACI: the document in "return")
  retorno_utf8 "texto"         the same, its characters sent as UTF-8 bytes (a document declared UTF-8 inside)
  aninhado                     (direct loyalty) FidelizAcessoResult one element deeper under Body
Raw answers, the bytes written as they stand (with the operation's reply where there is one):
  continua                     "HTTP/1.1 100 Continue" and an empty line before the 200 head
  pedacos                      a chunked body in several chunks, each size line with an extension
  tamanho_zero                 "Content-Length: 0", then the body in chunks
  sem_tamanho                  a 200 with neither a length nor chunks, the body, then the connection closed
  nao_http                     a first line that is not HTTP's
  silencio                     nothing at all, until the client gives up
  corta_corpo                  the head with the whole length, half the body, then the connection closed
  tamanho_enorme               a Content-Length of 2**32
  pedaco_enorme                a chunk size of 2**32
  minusculas                   the head's field names in lower case
  com_trailer                  a chunked body followed by trailer lines and the blank line that ends them
  vazio                        "Content-Length: 0" and nothing after it
  pedacos_sem_fim              chunks of 64 KiB, one after another, until the client closes (or 64 MiB went)
"""

import base64
import json
import os
import re
import socket
import sys
import threading
from urllib.parse import urlsplit
from xml.dom import minidom
from xml.sax.saxutils import escape

# The stub is imported from the source tree, which gets no compiled copy of it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "http"))
import stub_http  # noqa: E402

SOAP_ENV = "http://schemas.xmlsoap.org/soap/envelope/"
SAAS_PATH = "/halvern_saas/saas_redirect.php5"
TIPO_CONTEUDO = "text/xml; charset=utf-8"
FIM_DO_ENVELOPE = b"</SOAP-ENV:Envelope>\r\n"


# ---- Port descriptions ----------------------------------------------------------------------------------------

def carrega_portas():
    pasta = os.path.join(os.path.dirname(os.path.abspath(__file__)), "portas")
    portas = []
    for nome in sorted(os.listdir(pasta)):
        if nome.endswith(".json"):
            with open(os.path.join(pasta, nome), encoding="utf-8") as f:
                portas.append(json.load(f))
    return portas


PORTAS = carrega_portas()


class Recusa(Exception):
    pass


class SemSessao(Exception):
    """The redirector refuses a request whose session is missing, unknown or expired (HTTP 500)."""


def portas_do_caminho(caminho):
    """The ports served at that path: by their service path, or (without one) by their port-type name at the
    end of the configured path."""
    achadas = [p for p in PORTAS if p.get("caminho") == caminho]
    achadas += [p for p in PORTAS if "caminho" not in p and caminho.endswith(p["porta"])]
    return achadas


def elementos_filhos(no):
    return [c for c in no.childNodes if c.nodeType == c.ELEMENT_NODE]


def texto_de(no):
    partes = []
    for c in no.childNodes:
        if c.nodeType in (c.TEXT_NODE, c.CDATA_SECTION_NODE):
            partes.append(c.data)
        else:
            raise Recusa(f"{no.tagName}: conteúdo que não é texto")
    return "".join(partes)


def valor_tipado(nome, tipo, texto):
    if tipo == "int":
        if not re.fullmatch(r"-?[0-9]+", texto) or not -2**31 <= int(texto) < 2**31:
            raise Recusa(f"{nome}: int inválido {texto!r}")
        return int(texto)
    if tipo == "double":
        if not re.fullmatch(r"-?[0-9]+\.[0-9]{6}", texto):
            raise Recusa(f"{nome}: double inválido {texto!r}")
        return float(texto)
    if tipo == "boolean":
        if texto not in ("true", "false"):
            raise Recusa(f"{nome}: boolean inválido {texto!r}")
        return texto == "true"
    return texto


def confere(pedido, sessao_valida=lambda sessao: True):
    """(port, operation, values by name, SaaS header) of a valid request; Recusa otherwise, SemSessao for a
    request on the redirector without a valid session."""
    if pedido["metodo"] != "POST":
        raise Recusa(f"método {pedido['metodo']}")
    cabecalhos = {}
    for linha in pedido["cabecalhos"]:
        nome, _, valor = linha.partition(":")
        cabecalhos[nome.strip().lower()] = valor.strip()
    if cabecalhos.get("content-type") != TIPO_CONTEUDO:
        raise Recusa(f"Content-Type {cabecalhos.get('content-type')!r}")
    corpo, sobra = pedido["corpo"], pedido.get("sobra", b"")
    if not corpo.endswith(FIM_DO_ENVELOPE) or sobra not in (b"", b"\r\n"):
        raise Recusa(f"Content-Length {len(corpo)} não conta o envelope: termina em {corpo[-24:]!r}, "
                     f"depois dele {sobra!r}")
    try:
        doc = minidom.parseString(pedido["corpo"])
    except Exception as e:  # noqa: BLE001 - any parser failure is the request's
        raise Recusa(f"envelope não é XML: {e}") from e
    env = doc.documentElement
    if env.namespaceURI != SOAP_ENV or env.localName != "Envelope":
        raise Recusa(f"raiz {env.tagName}")
    partes = elementos_filhos(env)
    corpos = [p for p in partes if p.namespaceURI == SOAP_ENV and p.localName == "Body"]
    if len(corpos) != 1:
        raise Recusa("sem Body")
    saas = None
    for p in partes:
        if p.namespaceURI == SOAP_ENV and p.localName == "Header":
            for info in elementos_filhos(p):
                if info.localName == "AuthenticationInfo":
                    saas = {c.tagName: texto_de(c) for c in elementos_filhos(info)}
    consulta = pedido["consulta"].split("&")
    if pedido["caminho"] == SAAS_PATH and "sou_pdv=1" in consulta:
        if saas is None:
            raise SemSessao("redirecionador sem sessão")
        if not sessao_valida(saas.get("service_sessao_saas", "")):
            raise SemSessao("sessão SaaS inválida ou expirada")
    operacoes = elementos_filhos(corpos[0])
    if len(operacoes) != 1:
        raise Recusa(f"{len(operacoes)} elementos no Body")
    el = operacoes[0]
    if not el.tagName.startswith("ns:"):
        raise Recusa(f"elemento {el.tagName} sem o prefixo ns")

    caminho = pedido["caminho"]
    if saas is not None:
        if caminho != SAAS_PATH:
            raise Recusa(f"cabeçalho SaaS fora do redirecionador: {caminho}")
        if "sou_pdv=1" not in consulta:
            raise Recusa("redirecionador sem sou_pdv=1")
        caminho = saas.get("saas_service", "")
    porta = operacao = None
    for p in portas_do_caminho(caminho):
        for o in p["operacoes"]:
            if o["nome"] == el.localName:
                porta, operacao = p, o
    if operacao is None:
        raise Recusa(f"operação {el.localName} desconhecida em {caminho}")
    if el.namespaceURI != "urn:" + porta["namespace"]:
        raise Recusa(f"namespace {el.namespaceURI}")
    acao = operacao.get("acao", "#" + operacao["nome"])
    esperada = '"urn:' + (porta["namespace"] if acao.startswith("#") else "") + acao + '"'
    if cabecalhos.get("soapaction") != esperada:
        raise Recusa(f"SOAPAction {cabecalhos.get('soapaction')!r}, esperava {esperada}")

    for c in el.childNodes:
        if c.nodeType != c.ELEMENT_NODE:
            raise Recusa(f"{el.tagName}: conteúdo fora dos elementos")
    filhos = elementos_filhos(el)
    nomes = [f.tagName for f in filhos]
    esperados = [e[0] for e in operacao["elementos"]]
    if nomes != esperados:
        raise Recusa(f"elementos {nomes}, esperava {esperados}")
    valores = {}
    for f, (nome, tipo) in zip(filhos, operacao["elementos"]):
        if f.attributes.length:
            raise Recusa(f"{nome}: atributos {list(f.attributes.keys())}")
        valores[nome] = valor_tipado(nome, tipo, texto_de(f))
    return porta, operacao, valores, saas


# ---- Replies -----------------------------------------------------------------------------------------------------

class Envelope:
    """A reply envelope document: root, RESULTADO, CODIGO_ERRO, MSG and the record's data."""

    def __init__(self, raiz, resultado="OK", codigo=0, msg="", dados=""):
        self.raiz, self.resultado, self.codigo, self.msg, self.dados = raiz, resultado, codigo, msg, dados

    def texto(self):
        partes = ['<?xml version="1.0" encoding="ISO-8859-1"?>', f"<{self.raiz}>",
                  f"<RESULTADO>{escape(self.resultado)}</RESULTADO>"]
        if self.codigo is not None:
            partes.append(f"<CODIGO_ERRO>{self.codigo}</CODIGO_ERRO>")
        if self.msg is not None:
            partes.append(f"<MSG>{escape(self.msg)}</MSG>")
        partes.append(self.dados)
        partes.append(f"</{self.raiz}>")
        return "".join(partes)


def ok(raiz, msg="", dados=""):
    return Envelope(raiz, "OK", 0, msg, dados)


def nok(raiz, codigo, msg):
    return Envelope(raiz, "NOK", codigo, msg)


def elemento(nome, texto):
    return f"<{nome}>{escape(str(texto))}</{nome}>"


class Estado:
    def __init__(self):
        self.trava = threading.Lock()
        self.dados_pdv = []
        self.movimentos = {}
        self.protocolo = 0
        self.comandas = {"C10": False, "C20": True}
        self.vales = {"VT100": None, "VT200": None, "LJ-VT300": None}
        self.funcionarios = {"101": ["José da Conceição", "1234"], "102": ["Márcia Antônia", ""]}
        self.sessoes = set()
        self.ordens_de_sessao = 0
        self.instancias_paf = {}
        self.registros_fiscais = []
        self.reducoes = {}
        self.arquivos_fiscais = {}
        self.trava_processo = None


ESTADO = Estado()

REGISTROS = {
    # Named accented letters, which an XML parser does not know: the client simplifies them.
    "7891000100103": "<DESCRICAO>P&atilde;o de a&ccedil;&uacute;car</DESCRICAO><PRECO>4.99</PRECO>",
    "7891000200200": "<DESCRICAO>Caf&eacute; &amp; leite</DESCRICAO><PRECO>12.50</PRECO>",
}
PEDIDOS = {"P1": "<ITEM><CODIGO>7891000100103</CODIGO><QTDE>2</QTDE></ITEM>"}
VASILHAMES = {"CX01": "<DESCRICAO>Caixa plástica</DESCRICAO><VALOR>15.00</VALOR>"}


def chave_movimento(v):
    return (v["ACodLoja"], v["ANumPDV"], v["AData"], v["ACOO"])


def codigo_de_vale(documento):
    try:
        raiz = minidom.parseString(documento.encode("utf-8")).documentElement
        for c in elementos_filhos(raiz):
            if c.tagName == "CODIGO":
                return texto_de(c)
    except Exception:  # noqa: BLE001 - an unreadable document names no voucher
        pass
    return ""


def vale(codigo, acao):
    """Query, reservation or release of an exchange voucher (the state of the reservations)."""
    with ESTADO.trava:
        if codigo not in ESTADO.vales:
            return nok("VALE_TROCA", 3, "Vale-troca não encontrado")
        empenhado = ESTADO.vales[codigo]
        if acao == "consulta":
            situacao = "EMPENHADO" if empenhado else "LIVRE"
            return ok("VALE_TROCA", "", elemento("CODIGO", codigo) + elemento("VALOR", "25.00") +
                      elemento("SITUACAO", situacao))
        if acao == "empenha":
            if empenhado:
                return nok("VALE_TROCA", 2, "Vale-troca já empenhado")
            ESTADO.vales[codigo] = True
            return ok("VALE_TROCA", "Vale-troca empenhado", elemento("CODIGO", codigo))
        if not empenhado:
            return nok("VALE_TROCA", 5, "Vale-troca não empenhado")
        ESTADO.vales[codigo] = None
        return ok("VALE_TROCA", "Empenho cancelado", elemento("CODIGO", codigo))


def comanda(codigo, acao):
    with ESTADO.trava:
        if codigo not in ESTADO.comandas:
            return nok("PEDIDO", 3, "Comanda não encontrada")
        bloqueada = ESTADO.comandas[codigo]
        if acao == "bloqueia":
            if bloqueada:
                return nok("PEDIDO", 21, "Comanda em uso em outro PDV")
            ESTADO.comandas[codigo] = True
        elif acao == "desbloqueia":
            if not bloqueada:
                return nok("PEDIDO", 22, "Comanda não está bloqueada")
            ESTADO.comandas[codigo] = False
        situacao = "BLOQUEADA" if ESTADO.comandas[codigo] else "LIVRE"
        return ok("PEDIDO", "", elemento("COMANDA", codigo) + elemento("SITUACAO", situacao))


def atualiza_dados(v):
    with ESTADO.trava:
        ESTADO.dados_pdv.append(v["AXML"])
    return True


def grava_binario(v):
    with ESTADO.trava:
        ESTADO.movimentos[chave_movimento(v)] = (elemento("APK", v["APK"]) + elemento("FLG37", v["AFlg37"]) +
                                                elemento("APKINICIAL", v["APKInicial"]) +
                                                elemento("DADOS", v["ADados"]))
    return True


def atualiza_movimento(v):
    """A movement document; one with LOJA, PDV, DATA and COO can be recovered later."""
    try:
        raiz = minidom.parseString(v["AXMLMovimento"].encode("utf-8")).documentElement
    except Exception:  # noqa: BLE001
        return '<?xml version="1.0"?><MOVIMENTO_RETORNO><RESULTADO>NOK</RESULTADO></MOVIMENTO_RETORNO>'
    campos = {c.tagName: texto_de(c) for c in elementos_filhos(raiz) if c.firstChild is None or
              all(n.nodeType == n.TEXT_NODE for n in c.childNodes)}
    with ESTADO.trava:
        ESTADO.protocolo += 1
        protocolo = ESTADO.protocolo
        if all(k in campos for k in ("LOJA", "PDV", "DATA", "COO")):
            chave = (int(campos["LOJA"]), int(campos["PDV"]), campos["DATA"], int(campos["COO"]))
            ESTADO.movimentos[chave] = "".join(c.toxml() for c in elementos_filhos(raiz))
    return ('<?xml version="1.0" encoding="ISO-8859-1"?><MOVIMENTO_RETORNO><RESULTADO>OK</RESULTADO>'
            f"<PROTOCOLO>{protocolo}</PROTOCOLO><MSG>Movimento recebido às 10h</MSG></MOVIMENTO_RETORNO>")


def recupera_cupom(v):
    with ESTADO.trava:
        dados = ESTADO.movimentos.get(chave_movimento(v))
    if dados is None:
        return nok("CUPOM", 3, "Cupom não encontrado")
    return ok("CUPOM", "", dados)


def por_chave(v):
    if v["AChave"] == "BLOQUEADA":
        return nok("REGISTRO", 4, "Registro bloqueado para alteração")
    dados = REGISTROS.get(v["AChave"])
    if dados is None:
        return nok("REGISTRO", 3, "Registro não encontrado")
    return ok("REGISTRO", "", elemento("ARQUIVO", v["ACodArquivo"]) + dados)


def pedido(v):
    dados = PEDIDOS.get(v["ACodPedido"])
    if dados is None:
        return nok("PEDIDO", 3, "Pedido não encontrado")
    return ok("PEDIDO", "", dados)


def troca_senha(v):
    with ESTADO.trava:
        func = ESTADO.funcionarios.get(v["ACodFuncionario"])
        if func is None:
            return nok("SENHA", 3, "Funcionário não encontrado")
        if not v["ANovaSenha"] or v["ANovaSenha"] == func[1]:
            return nok("SENHA", 2, "Senha inválida: repetida ou vazia")
        func[1] = v["ANovaSenha"]
    return ok("SENHA", "Senha alterada")


def consulta_login(v):
    with ESTADO.trava:
        func = ESTADO.funcionarios.get(v["ACodFuncionario"])
        if func is None:
            return nok("FUNCIONARIO", 3, "Funcionário não encontrado")
        return ok("FUNCIONARIO", "", elemento("NOME", func[0]) + elemento("SENHA_DEFINIDA", "S" if func[1] else "N"))


def valida_carga(v):
    if not v["ASequencia841"] or not v["ASequencia842"]:
        return Envelope("VALIDA_CARGA_PDV", "NOK", None, "Sequência de carga vazia")
    return ok("VALIDA_CARGA_PDV", "Carga válida")


# ---- SaaS redirector --------------------------------------------------------------------------------------------

USUARIOS_SAAS = {"LOJA12": "s3nh@"}


class FalhaSoap(Exception):
    """A handler's Fault, answered in an HTTP 200."""


def autentica(v):
    if USUARIOS_SAAS.get(v["chave"]) != v["senha"] or not v["nome_aplicacao"]:
        raise FalhaSoap("Chave ou senha inválida")
    sessao = "S" + os.urandom(8).hex().upper()
    with ESTADO.trava:
        ESTADO.sessoes.add(sessao)
    return ('<?xml version="1.0" encoding="ISO-8859-1"?><SAAS><RESULTADO>OK</RESULTADO>'
            f"{elemento('SESSAO', sessao)}{elemento('APLICACAO', v['nome_aplicacao'])}"
            f"{elemento('IDENTIFICADOR', v['identificador'])}<MSG>Sessão aberta às 8h</MSG></SAAS>")


def sessao_valida(pasta, sessao):
    """Applies the fixture's new orders of DIR/sessoes, then tells whether the session is open."""
    try:
        with open(os.path.join(pasta, "sessoes"), encoding="utf-8") as f:
            ordens = f.read().splitlines()
    except OSError:
        ordens = []
    with ESTADO.trava:
        for ordem in ordens[ESTADO.ordens_de_sessao:]:
            if ordem == "expira":
                ESTADO.sessoes.clear()
            elif ordem.startswith("abre "):
                ESTADO.sessoes.add(ordem[5:])
        ESTADO.ordens_de_sessao = max(ESTADO.ordens_de_sessao, len(ordens))
        return sessao in ESTADO.sessoes


# ---- Messages, SAT, receita, prices, loyalty, gift card -----------------------------------------------------------

PRECOS = {"7891000200200": "12.50", "123": "123.456"}


def raiz_de(documento):
    try:
        return minidom.parseString(documento).documentElement.tagName
    except Exception:  # noqa: BLE001 - an unreadable document has no root
        return ""


def documento(raiz, *partes):
    return f'<?xml version="1.0" encoding="ISO-8859-1"?><{raiz}>' + "".join(partes) + f"</{raiz}>"


def fidelizacao(texto, loja, pdv, via):
    """The loyalty answer: the document received comes back in RECEBIDO."""
    return documento("FIDELIZACAO", elemento("RESULTADO", "OK"), elemento("VIA", via), elemento("LOJA", loja),
                     elemento("PDV", pdv), elemento("PONTOS", 120), elemento("RECEBIDO", texto))


# ---- Paf -------------------------------------------------------------------------------------------------------------

def pasta_paf(pasta):
    caminho = os.path.join(pasta, "paf")
    os.makedirs(caminho, exist_ok=True)
    return caminho


def nome_seguro(texto):
    """A file name of the server's folder made from a client's text."""
    nome = re.sub(r"[^A-Za-z0-9._-]", "_", os.path.basename(texto.replace("\\", "/")))
    return nome.lstrip(".") or "sem_nome"


def estoque(pasta, v):
    linhas = [f"path={v['path']}"] + [f"{k}={v[k]}" for k in ("loja", "pdv") if k in v]
    with open(os.path.join(pasta_paf(pasta), nome_seguro(v["path"])), "w", encoding="utf-8") as f:
        f.write("\n".join(linhas) + "\n")


def finalizadoras(pasta, v):
    nome = f"FINALIZ_{nome_seguro(v['cnpj'])}_{v['pdv']}_{v['inicio']}_{v['fim']}.txt"
    caminho = os.path.join(pasta_paf(pasta), nome)
    with open(caminho, "w", encoding="utf-8") as f:
        f.write("".join(f"{k}={v[k]}\n" for k in ("cnpj", "pdv", "inicio", "fim", "loja") if k in v))
    return caminho


def constroi_paf(v):
    with ESTADO.trava:
        eu = f"PAF-{len(ESTADO.instancias_paf) + 1}"
        ESTADO.instancias_paf[eu] = True
    return eu


def destroi_paf(v):
    with ESTADO.trava:
        if ESTADO.instancias_paf.pop(v["eu"], None) is None:
            raise FalhaSoap(f"instância {v['eu']} desconhecida")


# ---- NF ----------------------------------------------------------------------------------------------------------------

def nf(operacao, v):
    partes = [elemento("RESULTADO", "OK"), elemento("OPERACAO", operacao), elemento("LOJA", v["ACodLojaTrans"]),
              elemento("PDV", v["ACodPDVTrans"]), elemento("ENTRADA", raiz_de(v["Axml_envio"]))]
    for nome in ("ANumNota", "ASerieNota", "ATipoNota", "AIdTemp", "ACodControle"):
        if nome in v:
            partes.append(elemento(nome.upper(), v[nome]))
    return documento("NF", *partes)


# ---- Fiscal files ------------------------------------------------------------------------------------------------------

def filho_de(texto, nome):
    try:
        raiz = minidom.parseString(texto).documentElement
        for c in elementos_filhos(raiz):
            if c.tagName == nome:
                return texto_de(c)
    except Exception:  # noqa: BLE001
        pass
    return ""


def registro_fiscal(v):
    with ESTADO.trava:
        ESTADO.registros_fiscais.append(v["xml_entrada"])
        numero = len(ESTADO.registros_fiscais)
        if raiz_de(v["xml_entrada"]) == "REDUCAO_Z":
            ESTADO.reducoes[(v["loja"], v["pdv"])] = filho_de(v["xml_entrada"], "CRZ")
    return documento("REGISTRO_FISCAL", elemento("RESULTADO", "OK"), elemento("NUMERO", numero))


def gera_arquivo_fiscal(v):
    with ESTADO.trava:
        ident = str(len(ESTADO.arquivos_fiscais) + 1)
        ESTADO.arquivos_fiscais[ident] = {"tipo": filho_de(v["xml_entrada"], "TIPO"), "verificacoes": 0}
    return documento("ARQUIVO_FISCAL", elemento("ID", ident), elemento("SITUACAO", "PENDENTE"))


def situacao_fiscal(arquivo):
    return "CONCLUIDO" if arquivo["verificacoes"] >= 2 else "PENDENTE"


def verifica_arquivo_fiscal(v):
    """The first check finds the file pending, the second and later ones done."""
    ident = filho_de(v["xml_entrada"], "ID")
    with ESTADO.trava:
        arquivo = ESTADO.arquivos_fiscais.get(ident)
        if arquivo is None:
            return documento("ARQUIVO_FISCAL", elemento("ID", ident), elemento("SITUACAO", "DESCONHECIDO"))
        arquivo["verificacoes"] += 1
        return documento("ARQUIVO_FISCAL", elemento("ID", ident), elemento("SITUACAO", situacao_fiscal(arquivo)))


def retorna_arquivo_fiscal(v):
    ident = filho_de(v["xml_entrada"], "ID")
    with ESTADO.trava:
        arquivo = ESTADO.arquivos_fiscais.get(ident)
        if arquivo is None or situacao_fiscal(arquivo) != "CONCLUIDO":
            return documento("ARQUIVO_FISCAL", elemento("ID", ident), elemento("SITUACAO", "PENDENTE"))
        conteudo = f"{arquivo['tipo']}|loja {v['loja']}|pdv {v['pdv']}"
    return documento("ARQUIVO_FISCAL", elemento("ID", ident), elemento("SITUACAO", "CONCLUIDO"),
                     elemento("CONTEUDO", base64.b64encode(conteudo.encode("latin-1")).decode()))


def ultima_reducao(v):
    with ESTADO.trava:
        crz = ESTADO.reducoes.get((v["loja"], v["pdv"]))
    if crz is None:
        return documento("RECUPERACAO", elemento("RESULTADO", "NOK"))
    return documento("RECUPERACAO", elemento("RESULTADO", "OK"), elemento("CRZ", crz))


def bloqueia_processo(v):
    """A lock held refuses another unless forced; unlocking releases it."""
    with ESTADO.trava:
        if v["bloquear"] == 0:
            ESTADO.trava_processo = None
            return True
        if ESTADO.trava_processo is not None and v["forcar_ultimo"] == 0:
            return False
        ESTADO.trava_processo = (v["loja"], v["pdv"], v["data"])
        return True


NF_OPERACOES = ("validarClienteNf", "calcularTotalOperacaoNf", "efetivarNf", "verificarStatusNf", "pegarPDFDANf",
                "pegarNumeroSerieRPS", "pegarDadosOFFLine", "subirXMLNota", "CancelarDocumentoNf",
                "PermissaoCancelamentoNf", "extrairTributNf", "tratarVersaoModulo", "preEfetivarNf", "cancelarNf")

# ---- Transaction end ----------------------------------------------------------------------------------------------

def utf8(texto):
    """A text whose characters are the UTF-8 bytes of texto: sent in an ISO-8859-1 envelope, they arrive as
    UTF-8."""
    return texto.encode("utf-8").decode("latin-1")


def zfimtrn(v):
    """The own transaction-end service: the answer document of the request's "solicitacao"."""
    try:
        raiz = minidom.parseString(v["xml_de_ida"].encode("latin-1")).documentElement
    except Exception:  # noqa: BLE001
        return utf8(documento("ZFimTrn", elemento("resultado", 9), elemento("exibicao", "Pedido ilegível")))
    campos = {c.tagName: texto_de(c) for c in elementos_filhos(raiz)}
    solicitacao = campos.get("solicitacao")
    if solicitacao == "2":
        partes = [elemento("descritor", "|1|CARTÃO FIDELIDADE0712010000|")]
    elif solicitacao == "3":
        partes = [elemento("resultado", 4), elemento("timeout", 0), elemento("titulo", "Valor"),
                  elemento("exibicao", "Valor a pagar"), elemento("valor", "12.50"), elemento("duracao", 95),
                  elemento("sem_confirmar", 1)]
    elif solicitacao == "4":
        partes = [elemento("resultado", 4), elemento("timeout", 5), elemento("titulo", "Pagamento"),
                  elemento("impressao", "COBRADO " + campos.get("cobrado", "")),
                  elemento("exibicao", "Pagamento confirmado")]
    else:
        partes = [elemento("resultado", 4), elemento("timeout", 5), elemento("titulo", "Estacionamento"),
                  elemento("impressao", f"TICKET {campos.get('campo01', '')} VALIDADO"),
                  elemento("exibicao", "Validação concluída"), elemento("rodape", "Volte sempre")]
    return utf8('<?xml version="1.0" encoding="UTF-8"?><ZFimTrn>' + "".join(partes) + "</ZFimTrn>")


def technik(v):
    codigo = v["pCodigo"]
    if codigo.startswith("9"):
        return "X"
    return "S" + codigo[:12].ljust(12, "0") + "15/03/2024 18:30"


ESTACIONAMENTO = (("/ws/validacaoTicketsService", "web", None),
                  ("/ws.dll/soap/IdmServer", "urn", "urn:moduloServer-IdmServer"))


def servico_estacionamento(caminho):
    for sufixo, prefixo, namespace in ESTACIONAMENTO:
        if caminho.endswith(sufixo):
            return prefixo, namespace
    return None


def confere_estacionamento(pedido, prefixo, namespace):
    """(operation, [(element, text)]) of a valid parking request; Recusa otherwise."""
    if pedido["metodo"] != "POST":
        raise Recusa(f"método {pedido['metodo']}")
    cabecalhos = {}
    for linha in pedido["cabecalhos"]:
        nome, _, valor = linha.partition(":")
        cabecalhos[nome.strip().lower()] = valor.strip()
    if cabecalhos.get("content-type") != "application/xml; charset=UTF-8":
        raise Recusa(f"Content-Type {cabecalhos.get('content-type')!r}")
    try:
        doc = minidom.parseString(pedido["corpo"])
    except Exception as e:  # noqa: BLE001
        raise Recusa(f"envelope não é XML: {e}") from e
    env = doc.documentElement
    if env.namespaceURI != SOAP_ENV or env.localName != "Envelope":
        raise Recusa(f"raiz {env.tagName}")
    corpos = [p for p in elementos_filhos(env) if p.namespaceURI == SOAP_ENV and p.localName == "Body"]
    if len(corpos) != 1:
        raise Recusa("sem Body")
    operacoes = elementos_filhos(corpos[0])
    if len(operacoes) != 1:
        raise Recusa(f"{len(operacoes)} elementos no Body")
    op = operacoes[0]
    if op.prefix != prefixo or not op.namespaceURI or (namespace and op.namespaceURI != namespace):
        raise Recusa(f"elemento {op.tagName} em {op.namespaceURI}")
    valores = []
    for f in elementos_filhos(op):
        if f.namespaceURI is not None:
            raise Recusa(f"{f.tagName} num namespace")
        valores.append((f.tagName, texto_de(f)))
    return op.localName, valores


def retorno_estacionamento(tipo=0, descricao="Ticket válido", valor_a_pagar="12.50"):
    return documento("retorno", elemento("tipoRetorno", tipo), elemento("descricaoRetorno", descricao),
                     elemento("valorTotal", "15.00"), elemento("valorAPagar", valor_a_pagar),
                     elemento("valorPreValidado", "2.50"), elemento("tempoPreValidado", 30))


TRATADORES = {
    "ZFimTrnAcesso": zfimtrn,
    "CheckoutMercado_1": technik,
    "AtualizaDadosPDV": atualiza_dados,
    "GravaBinarioMovimento": grava_binario,
    "AtualizaMovimento": atualiza_movimento,
    "RecuperaCupom": recupera_cupom,
    "AvisoPDV": lambda v: ok("AVISO", "Aviso recebido"),
    "SolicitaRegistroPorChave": por_chave,
    "ConsultaPedidoExterno": pedido,
    "ConsultaPedido": pedido,
    "ConsultaComanda": lambda v: comanda(v["ACodPedido"], "consulta"),
    "bloquearComanda": lambda v: comanda(v["ACodPedido"], "bloqueia"),
    "desbloquearComanda": lambda v: comanda(v["ACodPedido"], "desbloqueia"),
    "Premiacao": lambda v: ok("PREMIACAO", "Parabéns!" if v["AValor"] >= 100 else "",
                              elemento("PREMIO", "S" if v["AValor"] >= 100 else "N")),
    "ConsultaVasilhame": lambda v: (ok("VASILHAME", "", VASILHAMES[v["ACodVasilhame"]])
                                    if v["ACodVasilhame"] in VASILHAMES
                                    else nok("VASILHAME", 3, "Vasilhame não encontrado")),
    "ConsultaValeTroca": lambda v: vale(v["ACodValeTroca"], "consulta"),
    "EmpenhaValeTroca": lambda v: vale(v["ACodValeTroca"], "empenha"),
    "CancelaEmpenhoValeTroca": lambda v: vale(v["ACodValeTroca"], "cancela"),
    "Consulta2ValeTroca": lambda v: vale(codigo_de_vale(v["Axml_envio"]), "consulta"),
    "Empenha2ValeTroca": lambda v: vale(codigo_de_vale(v["Axml_envio"]), "empenha"),
    "Cancela2EmpenhoValeTroca": lambda v: vale(codigo_de_vale(v["Axml_envio"]), "cancela"),
    "TrocaSenha": troca_senha,
    "ConsultaLogin": consulta_login,
    "validarCargaPDV": valida_carga,
    "NotificaCargaPDV": lambda v: ok("CARGA_PDV", "Carga notificada"),
    "acessaRetaguarda": lambda v: "RETAGUARDA:" + v["entrada"],
    "autenticarUsuario": autentica,
    "buscarMensagemPDV": lambda v: documento(
        "MENSAGENS", elemento("LOJA", v["ACodLojaTrans"]), elemento("PDV", v["ACodPDVTrans"]),
        elemento("PEDIDO", raiz_de(v["Axml_envio"])), elemento("MENSAGEM", "Reunião às 18h")),
    "metodoSatGenerico": lambda v: documento("SAT", elemento("PEDIDO", raiz_de(v["strXML"])),
                                             elemento("RETORNO", "06000|Emitido com sucesso")),
    "receita": lambda v: documento("RECEITA", elemento("MERCADORIAS", v["mercadorias"]),
                                   elemento("DESCONTO", "1.50")),
    "buscarPreco": lambda v: PRECOS.get(v["_cod_mercadoria"], ""),
    "FidelizAcesso": lambda v: fidelizacao(v["Axml_envio"], v["ACodLojaTrans"], v["ACodPDVTrans"], "porta"),
    "Autorizador": lambda v: documento("GIFTCARD", elemento("PEDIDO", raiz_de(v["strXML"])),
                                       elemento("AUTORIZADO", "S"), elemento("SALDO", "50.00")),
    "geraArquivoDeEstoque": estoque,
    "gera2ArquivoDeEstoque": estoque,
    "gera2Arquivo2DeEstoque": estoque,
    "geraRelatorioDeFinalizadoras": finalizadoras,
    "gera2RelatorioDeFinalizadoras": finalizadoras,
    "constroi": constroi_paf,
    "destroi": destroi_paf,
    "gravarRegistroFiscal": registro_fiscal,
    "gerarArquivoFiscal": gera_arquivo_fiscal,
    "verificarGeracaoArquivo": verifica_arquivo_fiscal,
    "retornarArquivoFiscal": retorna_arquivo_fiscal,
    "buscarUltimaReducao": ultima_reducao,
    "bloquearProcesso": bloqueia_processo,
}
TRATADORES.update({op: (lambda nome: lambda v: nf(nome, v))(op) for op in NF_OPERACOES})
# Handlers that write into the server's folder take it first.
COM_PASTA = {"geraArquivoDeEstoque", "gera2ArquivoDeEstoque", "gera2Arquivo2DeEstoque",
             "geraRelatorioDeFinalizadoras", "gera2RelatorioDeFinalizadoras"}


# ---- Direct loyalty requests ------------------------------------------------------------------------------------

FIDELIZACAO_DIRETA = "/nsfideliz.awws"
ACAO_FIDELIZACAO = '"urn:nsfideliz/FidelizAcesso"'


def confere_fidelizacao(pedido):
    """(document, store, terminal) of a valid direct loyalty request; Recusa otherwise. The terminal's document
    is the text of the CDATA sections of sAxml_envio, joined."""
    if pedido["metodo"] != "POST":
        raise Recusa(f"método {pedido['metodo']}")
    cabecalhos = {}
    for linha in pedido["cabecalhos"]:
        nome, _, valor = linha.partition(":")
        cabecalhos[nome.strip().lower()] = valor.strip()
    if cabecalhos.get("soapaction") != ACAO_FIDELIZACAO:
        raise Recusa(f"SOAPAction {cabecalhos.get('soapaction')!r}, esperava {ACAO_FIDELIZACAO}")
    if cabecalhos.get("content-type") != TIPO_CONTEUDO:
        raise Recusa(f"Content-Type {cabecalhos.get('content-type')!r}")
    # The document inside may be ISO-8859-1 under a body sent as UTF-8.
    try:
        doc = minidom.parseString(pedido["corpo"])
    except Exception:  # noqa: BLE001
        try:
            doc = minidom.parseString(pedido["corpo"].decode("latin-1"))
        except Exception as e:  # noqa: BLE001
            raise Recusa(f"envelope não é XML: {e}") from e
    env = doc.documentElement
    if env.namespaceURI != SOAP_ENV or env.localName != "Envelope":
        raise Recusa(f"raiz {env.tagName}")
    corpos = [p for p in elementos_filhos(env) if p.namespaceURI == SOAP_ENV and p.localName == "Body"]
    if len(corpos) != 1:
        raise Recusa("sem Body")
    filhos = elementos_filhos(corpos[0])
    nomes = [f.tagName for f in filhos]
    if nomes != ["sAxml_envio", "nACodLojaTrans", "nACodPDVTrans"]:
        raise Recusa(f"elementos {nomes}")
    envio = filhos[0]
    if not envio.childNodes or any(c.nodeType != c.CDATA_SECTION_NODE for c in envio.childNodes):
        raise Recusa("sAxml_envio fora de CDATA")
    texto = texto_de(envio)
    try:
        minidom.parseString(texto)
    except Exception as e:  # noqa: BLE001
        raise Recusa(f"documento do PDV não é XML: {e}") from e
    return texto, valor_tipado("nACodLojaTrans", "int", texto_de(filhos[1])), \
        valor_tipado("nACodPDVTrans", "int", texto_de(filhos[2]))


# ---- Injections ----------------------------------------------------------------------------------------------------

class Injecoes:
    """The "injecoes" of roteiro.json, each used for its next "vezes" calls; rewriting the file starts anew."""

    def __init__(self, caminho):
        self.caminho = caminho
        self.trava = threading.Lock()
        self.texto = None
        self.usos = {}

    def proxima(self, operacao):
        try:
            with open(self.caminho, encoding="utf-8") as f:
                texto = f.read()
            lista = json.loads(texto).get("injecoes", [])
        except (OSError, ValueError):
            return None
        with self.trava:
            if texto != self.texto:
                self.texto, self.usos = texto, {}
            for i, inj in enumerate(lista):
                if "operacao" in inj and inj["operacao"] != operacao:
                    continue
                if self.usos.get(i, 0) >= inj.get("vezes", 1):
                    continue
                self.usos[i] = self.usos.get(i, 0) + 1
                return inj
        return None


def caminho_do_alvo(alvo):
    """The path of a request target, absolute ("http://host:port/path") or not."""
    if alvo.startswith(("http://", "https://")):
        return urlsplit(alvo).path or "/"
    return alvo


def em_pedacos(corpo):
    """The body chunked in three, each size line with an extension."""
    terco = max(1, len(corpo) // 3)
    partes = [corpo[i:i + terco] for i in range(0, len(corpo), terco)]
    return b"".join(b"%x;parte=%d\r\n" % (len(p), i) + p + b"\r\n" for i, p in enumerate(partes)) + b"0\r\n\r\n"


BRUTAS = {"continua", "pedacos", "tamanho_zero", "sem_tamanho", "nao_http", "silencio", "corta_corpo",
          "tamanho_enorme", "pedaco_enorme", "minusculas", "com_trailer", "vazio", "pedacos_sem_fim"}


def fault(texto):
    return ('<?xml version="1.0" encoding="ISO-8859-1"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="' + SOAP_ENV + '">'
            "<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>"
            f"<faultstring>{escape(texto)}</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>")


def resposta_soap(porta, operacao, resultado, inj):
    """The reply envelope of an operation: nusoap's layout, ISO-8859-1."""
    tipo = inj.get("tipo") if inj else None
    env, resp = "SOAP-ENV", "ns1"
    if tipo == "outro_prefixo":
        env, resp = "soap", "tns"
    nome_op = operacao["nome"] + "Response"
    corpo = ""
    if "resultado" in operacao:
        elemento_resultado, tipo_xsd = operacao["resultado"]
        if isinstance(resultado, bool):
            texto = "true" if resultado else "false"
            if tipo == "booleano":
                texto = inj["texto"]
        else:
            if isinstance(resultado, Envelope):
                if tipo == "outra_raiz":
                    resultado.raiz = "OUTRA"
                elif tipo == "resultado":
                    resultado.resultado = inj["texto"]
                elif tipo == "nok":
                    resultado.resultado, resultado.codigo, resultado.msg = "NOK", inj.get("codigo"), inj.get("msg")
                resultado = resultado.texto()
            texto = escape(resultado)
            if tipo == "retorno":
                texto = escape(inj["texto"])
            elif tipo == "retorno_utf8":
                texto = escape(utf8(inj["texto"]))
        atributo = f'xsi:type="xsd:{tipo_xsd}"'
        if tipo == "base64":
            atributo = 'xsi:type="xsd:base64Binary"'
            texto = base64.b64encode(resultado.encode("latin-1", "xmlcharrefreplace")).decode()
        pre = f"{resp}:" if tipo == "outro_prefixo" else ""
        if tipo == "dois_returns":
            corpo += f"<{pre}{elemento_resultado} {atributo}>{escape(inj.get('primeiro', 'primeiro'))}</{pre}{elemento_resultado}>"
        if tipo == "outro_filho":
            corpo += "<outro>antes</outro>"
        corpo += f"<{pre}{elemento_resultado} {atributo}>{texto}</{pre}{elemento_resultado}>"
    resposta = f'<{resp}:{nome_op} xmlns:{resp}="urn:{porta["namespace"]}">{corpo}</{resp}:{nome_op}>'
    abertura = (f'<?xml version="1.0" encoding="ISO-8859-1"?><{env}:Envelope xmlns:{env}="{SOAP_ENV}" '
                'xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
                f'xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/">')
    if tipo == "sem_body":
        return abertura + f"<{env}:Header/></{env}:Envelope>"
    return abertura + f"<{env}:Body>{resposta}</{env}:Body></{env}:Envelope>"


class Retaguarda(stub_http.Tratador):
    injecoes = None
    trava = threading.Lock()

    def pasta(self):
        return os.path.dirname(self.diario.caminho)

    def recusa(self, texto):
        with open(os.path.join(self.pasta(), "recusas"), "a", encoding="utf-8") as f:
            f.write(texto + "\n")
        return stub_http.Resposta(500, [("Content-Type", "text/xml; charset=ISO-8859-1")],
                                  fault(texto).encode("latin-1", "xmlcharrefreplace"))

    def sobra(self):
        """What the client sent beyond the body's length, as far as it has come. It is read away, so that closing
        the connection does not reset it under the answer."""
        partes = []
        self.connection.settimeout(0)
        try:
            while True:
                dados = self.rfile.read1(4096)
                if not dados:
                    break
                partes.append(dados)
        except OSError:
            pass
        finally:
            self.connection.settimeout(None)
        return b"".join(partes)

    def responde(self, pedido):
        pedido = dict(pedido, caminho=caminho_do_alvo(pedido["caminho"]), sobra=self.sobra())
        regra = self.roteiro.regra(pedido["metodo"], pedido["caminho"])
        if regra:
            return super().responde(pedido)
        if pedido["caminho"].endswith(FIDELIZACAO_DIRETA):
            return self.fidelizacao_direta(pedido)
        servico = servico_estacionamento(pedido["caminho"])
        if servico is not None:
            return self.estacionamento(pedido, *servico)
        try:
            porta, operacao, valores, _ = confere(pedido, lambda sessao: sessao_valida(self.pasta(), sessao))
        except Recusa as e:
            return self.recusa(str(e))
        except SemSessao as e:
            return self.falha(500, str(e))
        inj = self.injecao(operacao["nome"])
        tipo = inj.get("tipo")
        antes = self.resposta_injetada(inj)
        if antes is not None:
            return antes
        tratador = TRATADORES.get(operacao["nome"])
        if tratador is None:
            return self.recusa(f"operação {operacao['nome']} sem tratador neste servidor")
        try:
            resultado = tratador(self.pasta(), valores) if operacao["nome"] in COM_PASTA else tratador(valores)
        except FalhaSoap as e:
            return self.falha(200, str(e))
        corpo = resposta_soap(porta, operacao, resultado, inj).encode("latin-1", "xmlcharrefreplace")
        return self.entrega(inj, corpo)

    def falha(self, status, texto):
        return stub_http.Resposta(status, [("Content-Type", "text/xml; charset=ISO-8859-1")],
                                  fault(texto).encode("latin-1", "xmlcharrefreplace"))

    def injecao(self, operacao):
        with Retaguarda.trava:
            if Retaguarda.injecoes is None:
                Retaguarda.injecoes = Injecoes(os.path.join(self.pasta(), "roteiro.json"))
        return Retaguarda.injecoes.proxima(operacao) or {}

    def resposta_injetada(self, inj):
        """The answer of an injection that replaces the service's, or None."""
        tipo = inj.get("tipo")
        if tipo == "fecha":
            try:
                self.request.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return stub_http.Resposta(200, [("Content-Type", "text/xml; charset=ISO-8859-1")], b"")
        if tipo == "http404":
            return stub_http.Resposta(404, [("Content-Type", "text/html")], b"<html>not found</html>")
        if tipo in ("fault200", "fault500"):
            return self.falha(200 if tipo == "fault200" else 500, inj.get("texto", "Falha injetada"))
        return None

    def entrega(self, inj, corpo, tipo_conteudo="text/xml; charset=ISO-8859-1"):
        tipo = inj.get("tipo")
        if tipo in BRUTAS:
            return self.bruta(tipo, corpo, tipo_conteudo)
        if tipo == "truncado":
            corpo = corpo[: len(corpo) // 2]
        return stub_http.Resposta(200, [("Content-Type", tipo_conteudo)], corpo,
                                  float(inj.get("segundos", 0)) if tipo == "atraso" else 0.0)

    def bruta(self, tipo, corpo, tipo_conteudo):
        """Writes a raw answer and ends the connection; the base handler's own answer then finds it closed."""
        if tipo == "silencio":
            try:
                while self.rfile.read1(4096):
                    pass
            except OSError:
                pass
            return self.encerrada()
        cabecalhos = f"Content-Type: {tipo_conteudo}\r\nConnection: close\r\n".encode()
        ok = b"HTTP/1.1 200 OK\r\n" + cabecalhos
        if tipo == "pedacos_sem_fim":
            pedaco = b"10000\r\n" + b" " * 0x10000 + b"\r\n"
            try:
                self.wfile.write(ok + b"Transfer-Encoding: chunked\r\n\r\n")
                for _ in range(1024):
                    self.wfile.write(pedaco)
            except OSError:
                pass
            return self.encerrada()
        dados = {
            "continua": b"HTTP/1.1 100 Continue\r\n\r\n" + ok + b"Content-Length: %d\r\n\r\n" % len(corpo) + corpo,
            "pedacos": ok + b"Transfer-Encoding: chunked\r\n\r\n" + em_pedacos(corpo),
            "tamanho_zero": ok + b"Content-Length: 0\r\n\r\n" + em_pedacos(corpo),
            "sem_tamanho": ok + b"\r\n" + corpo,
            "nao_http": b"ICY 200 OK\r\n" + cabecalhos + b"\r\n" + corpo,
            "corta_corpo": ok + b"Content-Length: %d\r\n\r\n" % len(corpo) + corpo[:len(corpo) // 2],
            "tamanho_enorme": ok + b"Content-Length: 4294967296\r\n\r\n" + corpo,
            "pedaco_enorme": ok + b"Transfer-Encoding: chunked\r\n\r\n100000000\r\n" + corpo,
            "minusculas": b"HTTP/1.1 200 OK\r\n" + cabecalhos.lower() + b"content-length: %d\r\n\r\n" % len(corpo)
                          + corpo,
            "com_trailer": ok + b"Transfer-Encoding: chunked\r\n\r\n" + em_pedacos(corpo)[:-2]
                           + b"X-Soma: 1\r\nX-Fim: 2\r\n\r\n",
            "vazio": ok + b"Content-Length: 0\r\n\r\n",
        }[tipo]
        try:
            self.wfile.write(dados)
        except OSError:
            pass
        return self.encerrada()

    def encerrada(self):
        try:
            self.request.shutdown(socket.SHUT_WR)
        except OSError:
            pass
        return stub_http.Resposta(200, [], b"")

    def estacionamento(self, pedido, prefixo, namespace):
        """The document-style parking services (WPST, AVCESTACI)."""
        try:
            operacao, _ = confere_estacionamento(pedido, prefixo, namespace)
        except Recusa as e:
            return self.recusa(str(e))
        inj = self.injecao(operacao)
        antes = self.resposta_injetada(inj)
        if antes is not None:
            return antes
        tipo = inj.get("tipo")
        if tipo == "retorno":
            interno = inj["texto"]
        elif tipo == "tipo_retorno":
            interno = retorno_estacionamento(inj["valor"], inj.get("descricao", "Ticket válido"),
                                             inj.get("valorAPagar", "12.50"))
        else:
            interno = retorno_estacionamento()
        corpo = (f'<?xml version="1.0" encoding="UTF-8"?><soap:Envelope xmlns:soap="{SOAP_ENV}"><soap:Body>'
                 f'<ns2:{operacao}Response xmlns:ns2="{namespace or "urn:estacionamento"}"><return>'
                 f"{escape(interno)}</return></ns2:{operacao}Response></soap:Body></soap:Envelope>")
        return self.entrega(inj, corpo.encode("utf-8"), "text/xml; charset=utf-8")

    def fidelizacao_direta(self, pedido):
        """The loyalty server's own document-style service."""
        try:
            texto, loja, pdv = confere_fidelizacao(pedido)
        except Recusa as e:
            return self.recusa(str(e))
        inj = self.injecao("FidelizAcesso")
        antes = self.resposta_injetada(inj)
        if antes is not None:
            return antes
        tipo = inj.get("tipo")
        resultado = escape(fidelizacao(texto, loja, pdv, "direta"))
        if tipo == "retorno":
            resultado = escape(inj["texto"])
        abertura = f'<?xml version="1.0" encoding="utf-8"?><soap:Envelope xmlns:soap="{SOAP_ENV}">'
        if tipo == "sem_body":
            corpo = abertura + "<soap:Header/></soap:Envelope>"
        elif tipo == "aninhado":
            corpo = (abertura + "<soap:Body><FidelizAcessoResponse><FidelizAcessoResult>" + resultado +
                     "</FidelizAcessoResult></FidelizAcessoResponse></soap:Body></soap:Envelope>")
        else:
            corpo = (abertura + "<soap:Body><FidelizAcessoResult>" + resultado +
                     "</FidelizAcessoResult></soap:Body></soap:Envelope>")
        return self.entrega(inj, corpo.encode("utf-8"), "text/xml; charset=utf-8")


if __name__ == "__main__":
    stub_http.principal(sys.argv[1:], Retaguarda)
