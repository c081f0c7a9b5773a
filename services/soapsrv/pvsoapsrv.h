/* libpvsoapsrv: the SOAP/HTTP server on the object framework (ZMensagemHttp, ZWebServer, ZSoapServer with its
   registry of service instances, ZPortType, ZWebService), the XML node tree and its reader (ZNo, ZSoapParser,
   ZExcSoap), the remote operation model (Zorba_*) and ISO 8583 text messages (ZMensagemIso). Failures are
   the framework's exceptions (ZExc and subclasses), raised into the caller's try blocks. */
#ifndef PVSOAPSRV_H
#define PVSOAPSRV_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <time.h>

#include "pvdict.h"
#include "pvobj.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* ---- XML node tree ------------------------------------------------------------------------------------------ */

typedef struct ZNo {
    ZOb ob;
    char *nome;        /* element name without namespace prefix, or NULL */
    char *valor;       /* text content, or NULL */
    struct ZNo *pai;   /* the node whose child list holds this one */
    ZVetor *filhos;    /* ZVetorQueDestroi of ZNo, made with the first child */
    ZDIC *atributos;   /* made with the first attribute; names without prefix */
    char *prefixo;     /* namespace prefix for writing; NULL: the nearest ancestor's */
} ZNo;

/* Tokens of the reader. */
#define ZSOAPPARSER_FIM 0
#define ZSOAPPARSER_NOME 1
#define ZSOAPPARSER_TEXTO 2

typedef struct ZSoapParser {
    ZOb ob;
    int token;                /* ZSOAPPARSER_FIM, _NOME, _TEXTO, or one of the characters = < > / */
    ZStream *entrada;         /* not owned */
    ZStream *textoEntreAspas; /* owned */
    ZStream *nome;            /* owned */
} ZSoapParser;

extern const ZDefinicaoRtti ZExcSoap_definicaoRtti;
extern const ZDefinicaoRtti ZNo_definicaoRtti;
extern const ZDefinicaoRtti ZSoapParser_definicaoRtti;
const ZDefinicaoRtti *ZExcSoap_rtti(void);
const ZDefinicaoRtti *ZNo_rtti(void);
const ZDefinicaoRtti *ZSoapParser_rtti(void);

ZNo *ZNo_procuraDescendente(ZNo *no, const char *caminho);
ZNo *ZNo_criaDescendente(ZNo *no, const char *caminho);
/* As ZNo_procuraDescendente; nothing found throws ZExcSoap "Tag procurada: <path>. Faltou tag.". */
ZNo *ZNo_getFilhoUnico(ZNo *no, const char *caminho);
ZNo *ZNo_getFilho(ZNo *no, const char *nome, int indice);
ZVetor *ZNo_getFilhos(ZNo *no);
int ZNo_temFilho(ZNo *no);
void ZNo_acrescentaFilho(ZNo *pai, ZNo *filho);
int ZNo_removeFilho(ZNo *pai, ZNo *filho);
ZNo *ZNo_setPai(ZNo *no, ZNo *pai);
ZNo *ZNo_getPai(ZNo *no);
const char *ZNo_setNome(ZNo *no, const char *nome);
const char *ZNo_getNome(ZNo *no);
const char *ZNo_setValor(ZNo *no, const char *valor);
const char *ZNo_getValor(ZNo *no);
const char *ZNo_setAtributo(ZNo *no, const char *nome, const char *valor);
const char *ZNo_getAtributo(ZNo *no, const char *nome);
const char *ZNo_setPrefixo(ZNo *no, const char *prefixo);
const char *ZNo_getPrefixo(ZNo *no);
void ZNo_gravaEm(ZNo *no, ZStream *s);
void ZNo_gravaConteudo(ZNo *no, ZStream *s);
void ZNo_leDe(ZNo *no, ZStream *s);
void ZNo_corrigeMaps(ZNo *no);
/* Reads one element from the stream's read position into *resultado (a new tree, or NULL for a closing tag). */
void ZSoapParser_leNo(ZSoapParser *leitor, ZNo **resultado, ZStream *s);

/* Typed values: ZNo_getX(node, path) reads the node that ZNo_getFilhoUnico finds, ZNo_getXVal(node) the node
   itself; ZNo_setX(node, path, value) writes into a new descendant (ZNo_criaDescendente) and returns it,
   ZNo_setXVal(node, value) writes into the node itself and returns it. A node without a value reads as ""
   (texts) or 0 (numbers and dates). */
const char *ZNo_getString(ZNo *no, const char *caminho);
const char *ZNo_getStringVal(ZNo *no);
ZNo *ZNo_setString(ZNo *no, const char *caminho, const char *valor);
ZNo *ZNo_setStringVal(ZNo *no, const char *valor);
const char *ZNo_getAnyType(ZNo *no, const char *caminho);
ZNo *ZNo_setAnyType(ZNo *no, const char *tipo, const char *caminho, const char *valor);
ZNo *ZNo_setAnyTypeVal(ZNo *no, const char *tipo, const char *valor);
ZNo *ZNo_setDecimal(ZNo *no, const char *caminho, const char *valor);
ZNo *ZNo_setDecimalVal(ZNo *no, const char *valor);
/* "true"/"false" in any case; anything else throws ZExcSoap "valor desconhecido para boolean.". */
int ZNo_getBoolean(ZNo *no, const char *caminho);
int ZNo_getBooleanVal(ZNo *no);
ZNo *ZNo_setBoolean(ZNo *no, const char *caminho, int valor);
ZNo *ZNo_setBooleanVal(ZNo *no, int valor);
unsigned char ZNo_getUnsignedByte(ZNo *no, const char *caminho);
unsigned char ZNo_getUnsignedByteVal(ZNo *no);
ZNo *ZNo_setUnsignedByte(ZNo *no, const char *caminho, int valor);
ZNo *ZNo_setUnsignedByteVal(ZNo *no, int valor);
short ZNo_getShort(ZNo *no, const char *caminho);
short ZNo_getShortVal(ZNo *no);
ZNo *ZNo_setShort(ZNo *no, const char *caminho, int valor);
ZNo *ZNo_setShortVal(ZNo *no, int valor);
unsigned short ZNo_getUnsignedShort(ZNo *no, const char *caminho);
unsigned short ZNo_getUnsignedShortVal(ZNo *no);
ZNo *ZNo_setUnsignedShort(ZNo *no, const char *caminho, int valor);
ZNo *ZNo_setUnsignedShortVal(ZNo *no, int valor);
int ZNo_getInt(ZNo *no, const char *caminho);
int ZNo_getIntVal(ZNo *no);
ZNo *ZNo_setInt(ZNo *no, const char *caminho, int valor);
ZNo *ZNo_setIntVal(ZNo *no, int valor);
int ZNo_getInteger(ZNo *no, const char *caminho);
int ZNo_getIntegerVal(ZNo *no);
ZNo *ZNo_setInteger(ZNo *no, const char *caminho, int valor);
ZNo *ZNo_setIntegerVal(ZNo *no, int valor);
int ZNo_getLong(ZNo *no, const char *caminho);
int ZNo_getLongVal(ZNo *no);
ZNo *ZNo_setLong(ZNo *no, const char *caminho, int valor);
ZNo *ZNo_setLongVal(ZNo *no, int valor);
int64_t ZNo_getInt64(ZNo *no, const char *caminho);
int64_t ZNo_getInt64Val(ZNo *no);
ZNo *ZNo_setInt64(ZNo *no, const char *caminho, int64_t valor);
ZNo *ZNo_setInt64Val(ZNo *no, int64_t valor);
float ZNo_getFloat(ZNo *no, const char *caminho);
float ZNo_getFloatVal(ZNo *no);
ZNo *ZNo_setFloat(ZNo *no, const char *caminho, float valor);
ZNo *ZNo_setFloatVal(ZNo *no, float valor);
double ZNo_getDouble(ZNo *no, const char *caminho);
double ZNo_getDoubleVal(ZNo *no);
ZNo *ZNo_setDouble(ZNo *no, const char *caminho, double valor);
ZNo *ZNo_setDoubleVal(ZNo *no, double valor);
/* The object of a handle string (ZObStrToPtr), and the handle string of an object (ZObPtrToStr). */
void *ZNo_getPtr(ZNo *no, const char *caminho);
ZNo *ZNo_setPtr(ZNo *no, const char *caminho, const void *valor);
ZNo *ZNo_setPtrVal(ZNo *no, const void *valor);
/* Local date of a time() value, "%04d-%02d-%02d". */
ZNo *ZNo_setDate(ZNo *no, const char *caminho, time_t valor);
ZNo *ZNo_setDateVal(ZNo *no, time_t valor);
/* "CCYY-MM-DDThh:mm:ss" (or a leading part of it) as local standard time; a mismatch throws ZExcSoap
   "DateTime inválido.". */
time_t ZNo_getDateTime(ZNo *no, const char *caminho);
time_t ZNo_getDateTimeVal(ZNo *no);
ZNo *ZNo_setDateTime(ZNo *no, const char *caminho, time_t valor);
ZNo *ZNo_setDateTimeVal(ZNo *no, time_t valor);
/* Day numbers (1 January 1980 is day 1) read from and written as "%04d-%02d-%02d". */
int ZNo_getDateZ(ZNo *no, const char *caminho);
int ZNo_getDateZVal(ZNo *no);
ZNo *ZNo_setDateZ(ZNo *no, const char *caminho, int valor);
ZNo *ZNo_setDateZVal(ZNo *no, int valor);

/* Day number of a broken-down date (0 before 1980 or for a month outside 0..11), and its inverse: day, month
   and year filled, every other field 0; returns tm_year. Day numbers below 1 give year 0, month 0, day 0. */
int tm_to_zuliano(const struct tm *t);
int zuliano_to_tm(int zuliano, struct tm *t);

/* ---- HTTP messages and the web server ----------------------------------------------------------------------- */

typedef struct ZMensagemHttp {
    ZOb ob;
    ZStream *primeiraLinha; /* request line or status line, without its line end */
    ZDIC *header;           /* field name (compared without case) to value */
    ZStream *body;
    ZSocket *socket;        /* not owned */
} ZMensagemHttp;

/* A request handler: fills the response (its first line already holds "HTTP/1.1 "). */
typedef void (*ZTratadorHttp)(void *contexto, const char *alvo, ZMensagemHttp *requisicao, ZMensagemHttp *resposta);

typedef struct ZTratadorWeb {
    void *contexto;
    ZTratadorHttp funcao;
} ZTratadorWeb;

typedef struct ZWebServer {
    ZObThread thread;
    int porta;                 /* 8880 */
    ZSocket *volatile passagem; /* an accepted connection until its thread takes it */
    void *contextoTratador;    /* the server itself */
    ZTratadorHttp tratador;    /* the static-file handler */
    char *diretorioBase;       /* "www" */
    int conexoes;              /* connection threads still running (destruction waits for them) */
} ZWebServer;

extern const ZDefinicaoRtti ZMensagemHttp_definicaoRtti;
extern const ZDefinicaoRttiThread ZWebServer_definicaoRtti;
const ZDefinicaoRtti *ZMensagemHttp_rtti(void);
const ZDefinicaoRtti *ZWebServer_rtti(void);

/* A "Content-Length" above this is answered 413 and the connection is dropped. */
#define ZMENSAGEMHTTP_MAX_CORPO (16 * 1024 * 1024)

ZSocket *ZMensagemHttp_setSocket(ZMensagemHttp *m, ZSocket *s);
/* Reads one request (deadline: a time() value); 1 read, 0 nothing read. */
int ZMensagemHttp_obtemDoSocket(ZMensagemHttp *m, long prazo);
void ZMensagemHttp_enviaPeloSocket(ZMensagemHttp *m);
int ZMensagemHttp_deveManterConectado(ZMensagemHttp *m);
void ZMensagemHttp_printf(ZMensagemHttp *m, const char *formato, ...) __attribute__((format(printf, 2, 3)));
void ZMensagemHttp_vprintf(ZMensagemHttp *m, const char *formato, va_list args);
void ZMensagemHttp_putBloco(ZMensagemHttp *m, const void *dados, unsigned int n);
ZDIC *ZMensagemHttp_getHeader(ZMensagemHttp *m);
ZStream *ZMensagemHttp_getPrimeiraLinha(ZMensagemHttp *m);
ZStream *ZMensagemHttp_getBody(ZMensagemHttp *m);
void ZMensagemHttp_salvaEmArquivo(ZMensagemHttp *m, const char *caminho);

int ZWebServer_setPorta(ZWebServer *w, int porta);
ZTratadorWeb ZWebServer_setTratador(ZWebServer *w, void *contexto, ZTratadorHttp funcao);
void ZWebServer_setDiretorioBase(ZWebServer *w, const char *diretorio);
/* The accept loop, one connection, one pass of requests and the static-file handler. */
void ZWebServer_run(ZObThread *w);
void ZWebServer_trataConexao(void *w);
int ZWebServer_trataUmaRequisicao(ZWebServer *w, ZSocket *conexao);
void emiteArquivoOuDiretorio(void *contexto, const char *alvo, ZMensagemHttp *requisicao, ZMensagemHttp *resposta);

/* ---- SOAP server, port types and service instances ---------------------------------------------------------- */

typedef struct ZSoapServer ZSoapServer;

typedef struct ZWebService {
    ZOb ob;
    int momentoLimite;          /* time() after which it expires; 0 never */
    ZSoapServer *soapServer;    /* the server whose registry holds it */
    ZGrupoDeRecursos *grupo;    /* NULL: the server's */
    int chamadas;               /* calls running on it (under the server's mutex) */
    int destruirAoFim;          /* taken out of the registry during a call: the last call destroys it */
} ZWebService;

/* A method handler: reads below the parameter node, adds its results to the answer node. */
typedef void (*ZTratadorSoap)(ZWebService *servico, ZNo *parametros, ZNo *resposta);

typedef struct ZTratadorDeMetodo {
    const char *nome; /* NULL ends a table */
    ZTratadorSoap tratador;
} ZTratadorDeMetodo;

/* The application's registration of a port type (usually static data). */
typedef struct ZRegistroPortType {
    const char *nome;
    const ZTratadorDeMetodo *tratadores;
    ZRtti rttiDoServico;
    const void *wsdl;           /* stored form: 2-byte little-endian expanded size, then the compressed body */
    ZGrupoDeRecursos *grupo;
} ZRegistroPortType;

typedef struct ZPortType {
    ZOb ob;
    const void *wsdl;           /* not owned */
    ZMapa *tratadores;          /* method name to ZTratadorSoap (as a data pointer) */
    ZRtti rttiDoServico;
    ZGrupoDeRecursos *grupo;
} ZPortType;

struct ZSoapServer {
    ZObThread thread;
    int porta;                  /* 80 */
    ZWebServer *webServer;      /* made by the first start */
    ZTratadorWeb tratadorSalvo; /* the web server's handler before ours */
    void *contexto;
    ZMapa *portTypes;           /* ZMapaQueDestroi: name to ZPortType */
    ZDIC *macros;
    ZGrupoDeRecursos *grupo;
    ZSet *servicos;             /* ZSetQueDestroi of ZWebService */
    ZObMutex *mutex;
    char *diretorioBase;
};

extern const ZDefinicaoRttiThread ZSoapServer_definicaoRtti;
extern const ZDefinicaoRtti ZWebService_definicaoRtti;
extern const ZDefinicaoRtti ZPortType_definicaoRtti;
const ZDefinicaoRtti *ZSoapServer_rtti(void);
const ZDefinicaoRtti *ZWebService_rtti(void);
const ZDefinicaoRtti *ZPortType_rtti(void);

/* Seconds an instance lives without calls. */
#define ZWEBSERVICE_VIDA 1800

ZPortType *ZSoapServer_registraPortType(ZSoapServer *s, const ZRegistroPortType *registro);
ZPortType *ZSoapServer_recuperaPortType(ZSoapServer *s, const char *nome);
void ZSoapServer_registraMacro(ZSoapServer *s, const char *nome, const char *valor);
void ZSoapServer_setPorta(ZSoapServer *s, int porta);
void ZSoapServer_setDiretorioBase(ZSoapServer *s, const char *diretorio);
ZGrupoDeRecursos *ZSoapServer_setGrupoDeRecursos(ZSoapServer *s, ZGrupoDeRecursos *g);
ZGrupoDeRecursos *ZSoapServer_getGrupoDeRecursos(ZSoapServer *s);
void *ZSoapServer_setContexto(ZSoapServer *s, void *contexto);
void *ZSoapServer_getContexto(ZSoapServer *s);
void ZSoapServer_registraServico(ZSoapServer *s, ZWebService *servico);
int ZSoapServer_removeServico(ZSoapServer *s, ZWebService *servico);
void ZSoapServer_run(ZObThread *s);
void ZSoapServer_startImpl(ZObThread *s);
void ZSoapServer_stopImpl(ZObThread *s);

void ZWebService_setSoapServer(ZWebService *w, ZSoapServer *s);
ZSoapServer *ZWebService_getSoapServer(ZWebService *w);
void ZWebService_protelaDerrubada(ZWebService *w);
int ZWebService_setMomentoLimite(ZWebService *w, int momento);
int ZWebService_getMomentoLimite(ZWebService *w);
ZGrupoDeRecursos *ZWebService_setGrupoDeRecursos(ZWebService *w, ZGrupoDeRecursos *g);
ZGrupoDeRecursos *ZWebService_getGrupoDeRecursos(ZWebService *w);
void ZWebService_retemRecurso(ZWebService *w, int recurso, ZRetentor *retentor, const char *arquivo, int linha);

const void *ZPortType_setWsdl(ZPortType *p, const void *wsdl);
const void *ZPortType_getWsdl(ZPortType *p);
void ZPortType_registraTratador(ZPortType *p, const char *metodo, ZTratadorSoap tratador);
ZTratadorSoap ZPortType_obtemTratador(ZPortType *p, const char *metodo);
ZRtti ZPortType_setRttiDoServico(ZPortType *p, ZRtti rtti);
ZGrupoDeRecursos *ZPortType_setGrupoDeRecursos(ZPortType *p, ZGrupoDeRecursos *g);
void ZPortType_constroiObjeto(ZPortType *p, ZWebService **servico);

/* ---- Remote operation model --------------------------------------------------------------------------------- */

typedef struct Zorba_Entidade {
    ZOb ob;
    char *nome;
    char *modulo;
    int numeroDaLinha;
} Zorba_Entidade;

typedef struct Zorba_Periferico {
    Zorba_Entidade entidade;
    int codigo;
    int finalizadora;
} Zorba_Periferico;

typedef struct Zorba_Tipo Zorba_Tipo;

typedef struct Zorba_Variavel {
    Zorba_Entidade entidade;
    Zorba_Tipo *tipo;
    unsigned char *endereco;
    int tamanho;
    int somenteLeitura;
    int requerValidacao;
    char *titulo;
    char *descricao;
    ZSet *perifericos;               /* of Zorba_Periferico, made on first use */
    Zorba_Periferico *perifericoUtilizado;
    int caracteresAntesDaVirgula;
    int caracteresDepoisDaVirgula;
    int usada;
    ZVetor *opcoes;                  /* of Zorba_Opcao */
    char *opcaoEscolhida;
} Zorba_Variavel;

/* One choice offered with a variable. */
typedef struct Zorba_Opcao {
    char *chave;
    char *texto;
} Zorba_Opcao;

typedef struct Zorba_Botao {
    Zorba_Entidade entidade;
    char *titulo;
    char *reservado;
} Zorba_Botao;

struct Zorba_Tipo {
    ZOb ob;
};

typedef struct ZDefinicaoRttiTipo {
    ZDefinicaoRtti rtti;
    void (*leDeZNo)(Zorba_Tipo *eu, Zorba_Variavel *variavel, ZNo *no);
    void (*gravaEmZNo)(Zorba_Tipo *eu, Zorba_Variavel *variavel, ZNo *no);
} ZDefinicaoRttiTipo;

/* The wait of one operation: a signal given while nobody waits is kept for the next wait. */
typedef struct Zorba_Condicao {
    pthread_mutex_t mutex;
    pthread_cond_t condicao;
    unsigned int esperando;   /* threads in the wait */
    unsigned int geracao;     /* grows with every signal that found a waiter */
    unsigned int guardados;   /* signals given while nobody waited */
} Zorba_Condicao;

#define ZORBA_AREA 1024

typedef struct Zorba_Operacao {
    ZOb ob;
    char *titulo;
    ZVetor *variaveis;               /* ZVetorQueDestroi, creation order */
    ZVetor *botoes;                  /* ZVetorQueDestroi */
    Zorba_Variavel *foco;
    ZMapa *mensagens;                /* keys only */
    unsigned char *area;             /* ZORBA_AREA bytes for variables without an address */
    int areaUsada;
    ZSet *perifericosHabilitados;
    Zorba_Condicao *condicao;        /* made by the first wait or signal */
    ZDIC *respostasDoPopup;
} Zorba_Operacao;

typedef struct ZDefinicaoRttiOperacao {
    ZDefinicaoRtti rtti;
    void (*trataCampos)(Zorba_Operacao *eu);
} ZDefinicaoRttiOperacao;

extern const ZDefinicaoRtti Zorba_Entidade_definicaoRtti;
extern const ZDefinicaoRtti Zorba_Variavel_definicaoRtti;
extern const ZDefinicaoRtti Zorba_Botao_definicaoRtti;
extern const ZDefinicaoRtti Zorba_Periferico_definicaoRtti;
extern const ZDefinicaoRttiTipo Zorba_Tipo_definicaoRtti;
extern const ZDefinicaoRttiOperacao Zorba_Operacao_definicaoRtti;
const ZDefinicaoRtti *Zorba_Entidade_rtti(void);
const ZDefinicaoRtti *Zorba_Variavel_rtti(void);
const ZDefinicaoRtti *Zorba_Botao_rtti(void);
const ZDefinicaoRtti *Zorba_Periferico_rtti(void);
const ZDefinicaoRtti *Zorba_Tipo_rtti(void);
const ZDefinicaoRtti *Zorba_Operacao_rtti(void);
const ZDefinicaoRtti *Zorba_TipoBIN_rtti(void);
const ZDefinicaoRtti *Zorba_TipoDATAC_rtti(void);
const ZDefinicaoRtti *Zorba_TipoHORAC_rtti(void);
const ZDefinicaoRtti *Zorba_TipoQTDE3_rtti(void);
const ZDefinicaoRtti *Zorba_TipoId_rtti(void);
const ZDefinicaoRtti *Zorba_TipoSenha_rtti(void);
const ZDefinicaoRtti *Zorba_TipoAutorizacao_rtti(void);
const ZDefinicaoRtti *Zorba_TipoEscolhaMultipla_rtti(void);

Zorba_Variavel *Zorba_Operacao_criaVariavel(Zorba_Operacao *o, const char *nome, Zorba_Tipo *tipo, void *endereco,
                                            int tamanho);
Zorba_Variavel *Zorba_Operacao_recuperaVariavel(Zorba_Operacao *o, const char *nome);
Zorba_Variavel *Zorba_Operacao_getVariavel(Zorba_Operacao *o, const char *nome);
Zorba_Botao *Zorba_Operacao_criaBotao(Zorba_Operacao *o, const char *nome, const char *titulo);
const char *Zorba_Operacao_setTitulo(Zorba_Operacao *o, const char *titulo);
const char *Zorba_Operacao_getTitulo(Zorba_Operacao *o);
Zorba_Variavel *Zorba_Operacao_focaEm(Zorba_Operacao *o, Zorba_Variavel *v);
void Zorba_Operacao_guardaMensagem(Zorba_Operacao *o, const char *texto);
int Zorba_Operacao_temMensagem(Zorba_Operacao *o, const char *texto);
void Zorba_Operacao_clear(Zorba_Operacao *o);
void Zorba_Operacao_habilitaPeriferico(Zorba_Operacao *o, Zorba_Periferico *p);
void Zorba_Operacao_trataCampos(Zorba_Operacao *o);
void Zorba_Operacao_carregaDaRequisicao(Zorba_Operacao *o, ZNo *requisicao);
void Zorba_Operacao_descarregaNaResposta(Zorba_Operacao *o, ZNo *resposta);
void Zorba_Operacao_esperaCondicao(Zorba_Operacao *o);
void Zorba_Operacao_sinalizaCondicao(Zorba_Operacao *o);
const char *Zorba_Operacao_setRespostaDoPopup(Zorba_Operacao *o, const char *chave, const char *texto);
const char *Zorba_Operacao_getRespostaDoPopup(Zorba_Operacao *o, const char *chave);

Zorba_Tipo *Zorba_Variavel_setTipo(Zorba_Variavel *v, Zorba_Tipo *t);
Zorba_Tipo *Zorba_Variavel_getTipo(Zorba_Variavel *v);
void *Zorba_Variavel_setEndereco(Zorba_Variavel *v, void *endereco);
void *Zorba_Variavel_getEndereco(Zorba_Variavel *v);
int Zorba_Variavel_setTamanho(Zorba_Variavel *v, int tamanho);
int Zorba_Variavel_getTamanho(Zorba_Variavel *v);
int Zorba_Variavel_setSomenteLeitura(Zorba_Variavel *v, int sim);
int Zorba_Variavel_getSomenteLeitura(Zorba_Variavel *v);
int Zorba_Variavel_setRequerValidacao(Zorba_Variavel *v, int sim);
int Zorba_Variavel_getRequerValidacao(Zorba_Variavel *v);
const char *Zorba_Variavel_setTitulo(Zorba_Variavel *v, const char *titulo);
const char *Zorba_Variavel_getTitulo(Zorba_Variavel *v);
const char *Zorba_Variavel_setDescricao(Zorba_Variavel *v, const char *descricao);
const char *Zorba_Variavel_getDescricao(Zorba_Variavel *v);
Zorba_Periferico *Zorba_Variavel_setPerifericoUtilizado(Zorba_Variavel *v, Zorba_Periferico *p);
Zorba_Periferico *Zorba_Variavel_getPerifericoUtilizado(Zorba_Variavel *v);
int Zorba_Variavel_setCaracteresAntesDaVirgula(Zorba_Variavel *v, int n);
int Zorba_Variavel_getCaracteresAntesDaVirgula(Zorba_Variavel *v);
int Zorba_Variavel_setCaracteresDepoisDaVirgula(Zorba_Variavel *v, int n);
int Zorba_Variavel_getCaracteresDepoisDaVirgula(Zorba_Variavel *v);
const char *Zorba_Variavel_setOpcaoEscolhida(Zorba_Variavel *v, const char *chave);
const char *Zorba_Variavel_getOpcaoEscolhida(Zorba_Variavel *v);
void Zorba_Variavel_marcaUsada(Zorba_Variavel *v);
void Zorba_Variavel_desmarcaUsada(Zorba_Variavel *v);
int Zorba_Variavel_foiUsada(Zorba_Variavel *v);
void Zorba_Variavel_incluiPeriferico(Zorba_Variavel *v, Zorba_Periferico *p);
void Zorba_Variavel_incluiPerifericos(Zorba_Variavel *v, ZSet *perifericos);
void Zorba_Variavel_acrescentaOpcao(Zorba_Variavel *v, const char *chave, const char *texto);
void Zorba_Variavel_leDeZNo(Zorba_Variavel *v, ZNo *no);
void Zorba_Variavel_gravaEmZNo(Zorba_Variavel *v, ZNo *no);

const char *Zorba_Entidade_setNome(Zorba_Entidade *e, const char *nome);
const char *Zorba_Entidade_getNome(Zorba_Entidade *e);
const char *Zorba_Entidade_setModulo(Zorba_Entidade *e, const char *modulo);
const char *Zorba_Entidade_getModulo(Zorba_Entidade *e);
int Zorba_Entidade_setNumeroDaLinha(Zorba_Entidade *e, int linha);
int Zorba_Entidade_getNumeroDaLinha(Zorba_Entidade *e);
const char *Zorba_Botao_setTitulo(Zorba_Botao *b, const char *titulo);
const char *Zorba_Botao_getTitulo(Zorba_Botao *b);

int Zorba_Periferico_getCodigo(Zorba_Periferico *p);
int Zorba_Periferico_getFinalizadora(Zorba_Periferico *p);
int Zorba_Periferico_setFinalizadora(Zorba_Periferico *p, int finalizadora);
Zorba_Periferico *Zorba_Periferico_getPeriferico(const char *nome);
Zorba_Periferico *Zorba_Periferico_getTECLADO(void);
Zorba_Periferico *Zorba_Periferico_getCMC7(void);
Zorba_Periferico *Zorba_Periferico_getMAGNETICO(void);
Zorba_Periferico *Zorba_Periferico_getOPTICO(void);
Zorba_Periferico *Zorba_Periferico_getPIN(void);
Zorba_Periferico *Zorba_Periferico_getTOUCH(void);

void Zorba_Tipo_leDeZNo(Zorba_Tipo *t, Zorba_Variavel *v, ZNo *no);
void Zorba_Tipo_gravaEmZNo(Zorba_Tipo *t, Zorba_Variavel *v, ZNo *no);
Zorba_Tipo *Zorba_Tipo_getTipoBIN(void);
Zorba_Tipo *Zorba_Tipo_getTipoDATAC(void);
Zorba_Tipo *Zorba_Tipo_getTipoHORAC(void);
Zorba_Tipo *Zorba_Tipo_getTipoQTDE3(void);
Zorba_Tipo *Zorba_Tipo_getTipoId(void);
Zorba_Tipo *Zorba_Tipo_getTipoSenha(void);
Zorba_Tipo *Zorba_Tipo_getTipoAutorizacao(void);
Zorba_Tipo *Zorba_Tipo_getTipoEscolhaMultipla(void);

/* ---- ISO 8583 text messages ---------------------------------------------------------------------------------- */

typedef struct ZMensagemIso {
    ZOb ob;
    char **elementos; /* entry i: the element of bit i + 1, or NULL */
    int tamanho;      /* entries, a multiple of 64 */
    int transacao;    /* message type */
} ZMensagemIso;

extern const ZDefinicaoRtti ZMensagemIso_definicaoRtti;
const ZDefinicaoRtti *ZMensagemIso_rtti(void);

/* Bits run from 1 to 128; others throw ZExc. */
int ZMensagemIso_setTransacao(ZMensagemIso *m, int transacao);
int ZMensagemIso_getTransacao(ZMensagemIso *m);
void ZMensagemIso_setBit(ZMensagemIso *m, int bit, const char *texto);
const char *ZMensagemIso_getBit(ZMensagemIso *m, int bit);
void ZMensagemIso_emiteEmStream(ZMensagemIso *m, ZStream *s);
/* Parses the message at *posicao and moves *posicao past it; short input or an element longer than its
   table length throws ZExc. */
void ZMensagemIso_carrega(ZMensagemIso *m, const char **posicao);
/* The readable dump, with the card number, the tracks and the PIN block masked. */
void ZMensagemIso_dumpEmStream(ZMensagemIso *m, ZStream *s);
void ZMensagemIso_dumpEmArquivo(ZMensagemIso *m, const char *caminho);
int ZMensagemIso_salvaEmArquivo(ZMensagemIso *m, const char *caminho);
int ZMensagemIso_leDeArquivo(ZMensagemIso *m, const char *caminho);
void ZMensagemIso_copiaDe(ZMensagemIso *destino, ZMensagemIso *origem);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

/* Applications derive from these records by layout. */
#if defined(__cplusplus)
#define PVSOAPSRV_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define PVSOAPSRV_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif
#define PVSOAPSRV_P(n32, n64) (sizeof(void *) == 8 ? (n64) : (n32))

PVSOAPSRV_STATIC_ASSERT(sizeof(ZNo) == PVSOAPSRV_P(28, 56), "ZNo size");
PVSOAPSRV_STATIC_ASSERT(sizeof(ZMensagemHttp) == PVSOAPSRV_P(20, 40), "ZMensagemHttp size");
PVSOAPSRV_STATIC_ASSERT(offsetof(ZWebServer, porta) == PVSOAPSRV_P(8, 16), "ZWebServer porta offset");
PVSOAPSRV_STATIC_ASSERT(sizeof(ZWebServer) == PVSOAPSRV_P(32, 64), "ZWebServer size");
PVSOAPSRV_STATIC_ASSERT(sizeof(ZTratadorWeb) == PVSOAPSRV_P(8, 16), "ZTratadorWeb size");
PVSOAPSRV_STATIC_ASSERT(offsetof(ZWebService, momentoLimite) == PVSOAPSRV_P(4, 8), "ZWebService deadline offset");
PVSOAPSRV_STATIC_ASSERT(sizeof(ZWebService) == PVSOAPSRV_P(24, 40), "ZWebService size");
PVSOAPSRV_STATIC_ASSERT(sizeof(ZRegistroPortType) == PVSOAPSRV_P(20, 40), "ZRegistroPortType size");
PVSOAPSRV_STATIC_ASSERT(sizeof(ZPortType) == PVSOAPSRV_P(20, 40), "ZPortType size");
PVSOAPSRV_STATIC_ASSERT(sizeof(ZSoapServer) == PVSOAPSRV_P(52, 104), "ZSoapServer size");
PVSOAPSRV_STATIC_ASSERT(sizeof(Zorba_Entidade) == PVSOAPSRV_P(16, 32), "Zorba_Entidade size");
PVSOAPSRV_STATIC_ASSERT(sizeof(Zorba_Variavel) == PVSOAPSRV_P(72, 128), "Zorba_Variavel size");
PVSOAPSRV_STATIC_ASSERT(sizeof(Zorba_Operacao) == PVSOAPSRV_P(44, 88), "Zorba_Operacao size");
PVSOAPSRV_STATIC_ASSERT(sizeof(ZMensagemIso) == PVSOAPSRV_P(16, 24), "ZMensagemIso size");
#undef PVSOAPSRV_P
#undef PVSOAPSRV_STATIC_ASSERT

#endif /* PVSOAPSRV_H */
