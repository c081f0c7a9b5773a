// The queue-parameter record: its fields and defaults, "ZFILAMSG.CFG" (scrambled routing key, user and
// password), the XML form and the description texts.
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "pvdynstr.h"
#include "pvmsgqueue.h"

struct ZFILAP {
    char *hostname;
    int port;
    char *exchange;
    char *routingkey;
    char *usuario;
    char *senha;
};

namespace {

constexpr char kCfg[] = "ZFILAMSG.CFG";
constexpr int kSemEndereco = 25357;
constexpr int kDicionario = 25356;
constexpr int kArquivoVazio = 25355;
constexpr int kNadaParaAlterar = 25358;

int guarda(ZFILAP *p, char *ZFILAP::*campo, const char *texto) {
    if (p == nullptr) return ZFILAP_ERRO_NULO;
    std::free(p->*campo);
    p->*campo = nullptr;
    if (texto == nullptr) return 0;
    const size_t n = std::strlen(texto) + 1;
    char *copia = static_cast<char *>(std::malloc(n));
    if (copia == nullptr) return ZFILAP_ERRO_MEMORIA;
    std::memcpy(copia, texto, n);
    p->*campo = copia;
    return 0;
}

const char *nn(const char *s) { return s != nullptr ? s : ""; }
bool vazio(const char *s) { return s == nullptr || s[0] == '\0'; }

// The description through a dynamic string, cut to the buffer; "" when the string cannot be made, "*" when the
// text cannot be formatted.
void descreve(char *buffer, int tamanho, const char *formato, ...) __attribute__((format(printf, 3, 4)));
void descreve(char *buffer, int tamanho, const char *formato, ...) {
    if (buffer == nullptr || tamanho <= 0) return;
    buffer[0] = '\0';
    STRDINAM *s = nullptr;
    if (STRDINAM_cria(&s) != 0) return;
    va_list args;
    va_start(args, formato);
    const int rc = STRDINAM_vprintf(s, formato, args);
    va_end(args);
    if (rc != 0) {
        std::snprintf(buffer, static_cast<size_t>(tamanho), "*");
    } else {
        std::snprintf(buffer, static_cast<size_t>(tamanho), "%s", STRDINAM_str(s));
    }
    STRDINAM_destroi(s);
}

struct Chave {
    const char *nome;
    char *ZFILAP::*campo;  // null: the port
    bool cifrada;
};
constexpr Chave kChaves[] = {{"hostname", &ZFILAP::hostname, false}, {"port", nullptr, false},
                             {"exchange", &ZFILAP::exchange, false}, {"routingkey", &ZFILAP::routingkey, true},
                             {"usuario", &ZFILAP::usuario, true},    {"senha", &ZFILAP::senha, true}};

}  // namespace

int ZFILAP_cria(ZFILAP **p) {
    if (p == nullptr) return ZFILAP_ERRO_MEMORIA;
    *p = static_cast<ZFILAP *>(std::calloc(1, sizeof(ZFILAP)));
    return *p != nullptr ? 0 : ZFILAP_ERRO_MEMORIA;
}

void ZFILAP_destroi(ZFILAP **p) {
    if (p == nullptr || *p == nullptr) return;
    for (const Chave &k : kChaves) {
        if (k.campo != nullptr) std::free((*p)->*k.campo);
    }
    std::free(*p);
    *p = nullptr;
}

int ZFILAP_guarda_hostname(ZFILAP *p, const char *t) { return guarda(p, &ZFILAP::hostname, t); }
int ZFILAP_guarda_exchange(ZFILAP *p, const char *t) { return guarda(p, &ZFILAP::exchange, t); }
int ZFILAP_guarda_routingkey(ZFILAP *p, const char *t) { return guarda(p, &ZFILAP::routingkey, t); }
int ZFILAP_guarda_usuario(ZFILAP *p, const char *t) { return guarda(p, &ZFILAP::usuario, t); }
int ZFILAP_guarda_senha(ZFILAP *p, const char *t) { return guarda(p, &ZFILAP::senha, t); }
int ZFILAP_guarda_port(ZFILAP *p, int porta) {
    if (p == nullptr) return ZFILAP_ERRO_NULO;
    p->port = porta;
    return 0;
}

const char *ZFILAP_pega_hostname(const ZFILAP *p) { return p != nullptr ? p->hostname : nullptr; }
int ZFILAP_pega_port(const ZFILAP *p) { return p != nullptr ? p->port : 0; }
const char *ZFILAP_pega_exchange(const ZFILAP *p) { return p != nullptr ? p->exchange : nullptr; }
const char *ZFILAP_pega_routingkey(const ZFILAP *p) { return p != nullptr ? p->routingkey : nullptr; }
const char *ZFILAP_pega_usuario(const ZFILAP *p) { return p != nullptr ? p->usuario : nullptr; }
const char *ZFILAP_pega_senha(const ZFILAP *p) { return p != nullptr ? p->senha : nullptr; }

int ZFILAP_guarda_parametros(ZFILAP *p, const char *hostname, int porta, const char *exchange, const char *routingkey,
                             const char *usuario, const char *senha) {
    int rc = ZFILAP_guarda_hostname(p, hostname);
    if (rc == 0) rc = ZFILAP_guarda_port(p, porta);
    if (rc == 0) rc = ZFILAP_guarda_exchange(p, exchange);
    if (rc == 0) rc = ZFILAP_guarda_routingkey(p, routingkey);
    if (rc == 0) rc = ZFILAP_guarda_usuario(p, usuario);
    if (rc == 0) rc = ZFILAP_guarda_senha(p, senha);
    return rc;
}

int ZFILAP_copia(ZFILAP *destino, const ZFILAP *origem) {
    if (origem == nullptr) return ZFILAP_ERRO_NULO;
    ZFILAP_guarda_hostname(destino, origem->hostname);
    ZFILAP_guarda_port(destino, origem->port);
    ZFILAP_guarda_exchange(destino, origem->exchange);
    ZFILAP_guarda_routingkey(destino, origem->routingkey);
    ZFILAP_guarda_usuario(destino, origem->usuario);
    return ZFILAP_guarda_senha(destino, origem->senha);
}

int ZFILAP_iguais(const ZFILAP *a, const ZFILAP *b) {
    if (a == nullptr || b == nullptr) return a == b;
    if (a->port != b->port) return 0;
    for (const Chave &k : kChaves) {
        if (k.campo != nullptr && std::strcmp(nn(a->*k.campo), nn(b->*k.campo)) != 0) return 0;
    }
    return 1;
}

const char *ZFILAP_ip_local(void) {
    static char endereco[80];
    static bool feito = false;
    if (feito) return endereco;
    feito = true;
    ifaddrs *lista = nullptr;
    if (getifaddrs(&lista) != 0) return endereco;
    for (ifaddrs *i = lista; i != nullptr; i = i->ifa_next) {
        if (i->ifa_addr == nullptr || std::strcmp(i->ifa_name, "lo") == 0) continue;
        const int familia = i->ifa_addr->sa_family;
        if (familia != AF_INET && familia != AF_INET6) continue;
        const socklen_t tam = familia == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
        char texto[NI_MAXHOST];
        if (getnameinfo(i->ifa_addr, tam, texto, sizeof texto, nullptr, 0, NI_NUMERICHOST) != 0) continue;
        std::snprintf(endereco, sizeof endereco, "%.79s", texto);
        break;
    }
    freeifaddrs(lista);
    return endereco;
}

const char *ZFILAP_nome_cfg_default(void) { return kCfg; }

int ZFILAP_carrega_defaults(ZFILAP *p) {
    if (p == nullptr) return ZFILAP_ERRO_NULO;
    int rc = 0;
    if (vazio(p->hostname)) {
        const char *ip = ZFILAP_ip_local();
        if (ip[0] == '\0') {
            rc = kSemEndereco;
        } else if (const int r = ZFILAP_guarda_hostname(p, ip)) {
            return r;
        }
    }
    if (p->port == 0) p->port = 5672;
    char rota[32];
    std::snprintf(rota, sizeof rota, "zfilap_%08lX", static_cast<unsigned long>(std::time(nullptr)) & 0xFFFFFFFFul);
    const struct {
        char *ZFILAP::*campo;
        const char *valor;
    } padroes[] = {{&ZFILAP::exchange, "amq.direct"},
                   {&ZFILAP::routingkey, rota},
                   {&ZFILAP::usuario, "morvath"},
                   {&ZFILAP::senha, "plovken"}};
    for (const auto &d : padroes) {
        if (!vazio(p->*d.campo)) continue;
        if (const int r = guarda(p, d.campo, d.valor)) return r;
    }
    return rc;
}

int ZFILAP_extrai_def_de_zdic(ZFILAP *p, ZDIC *d, int com_defaults) {
    if (p == nullptr) return ZFILAP_ERRO_NULO;
    int faltando = 25349;
    for (const Chave &k : kChaves) {
        const char *v = d == nullptr ? nullptr : k.cifrada ? ZDIC_cript_recupera(d, k.nome) : ZDIC_recupera(d, k.nome);
        if (v == nullptr) {
            if (com_defaults == 0) return faltando;
        } else if (k.campo == nullptr) {
            p->port = static_cast<int>(std::strtol(v, nullptr, 10));
        } else if (const int rc = guarda(p, k.campo, v)) {
            return rc;
        }
        ++faltando;
    }
    return com_defaults != 0 ? ZFILAP_carrega_defaults(p) : 0;
}

int ZFILAP_extrai_de_zdic(ZFILAP *p, ZDIC *d) { return ZFILAP_extrai_def_de_zdic(p, d, 1); }

int ZFILAP_pega_de_cfg(ZFILAP *p, const char *arquivo, int com_defaults) {
    ZDIC *d = ZDIC_constroi();
    if (d == nullptr) return kDicionario;
    ZDIC_muda_opcoes(d, ZDIC_OPC_SEM_CAIXA);
    int rc;
    if (ZDIC_le_de_arquivo(d, arquivo != nullptr ? arquivo : kCfg) > 0) {
        rc = ZFILAP_extrai_def_de_zdic(p, d, com_defaults);
    } else {
        rc = com_defaults != 0 ? ZFILAP_carrega_defaults(p) : kArquivoVazio;
    }
    ZDIC_destroi(d);
    return rc;
}

int ZFILAP_pega_descritor_de_cfg(ZFILAP *p, const char *arquivo) { return ZFILAP_pega_de_cfg(p, arquivo, 1); }

int ZFILAP_altera_def_em_cfg(const char *arquivo, const char *routingkey, const char *usuario, const char *senha) {
    if (routingkey == nullptr && usuario == nullptr && senha == nullptr) return kNadaParaAlterar;
    ZDIC *d = ZDIC_constroi();
    if (d == nullptr) return kDicionario;
    ZDIC_muda_opcoes(d, ZDIC_OPC_SEM_CAIXA);
    const char *nome = arquivo != nullptr ? arquivo : kCfg;
    ZDIC_le_de_arquivo(d, nome);
    if (routingkey != nullptr) ZDIC_cript_guarda(d, "routingkey", routingkey);
    if (usuario != nullptr) ZDIC_cript_guarda(d, "usuario", usuario);
    if (senha != nullptr) ZDIC_cript_guarda(d, "senha", senha);
    ZDIC_salva_em_arquivo(d, nome);
    ZDIC_destroi(d);
    return 0;
}

int ZFILAP_gera_xml(ZXML *xml, const ZFILAP *p, const char *elemento) {
    if (p == nullptr || ZXML_escritor_abre_elemento(xml, elemento) != 0) return 25340;
    for (const Chave &k : kChaves) {
        const int rc = k.campo == nullptr ? ZXML_escritor_grava_binario(xml, k.nome, &p->port, 4)
                                          : ZXML_escritor_grava_tag(xml, k.nome, nn(p->*k.campo));
        if (rc != 0) return 25341;
    }
    return ZXML_escritor_fecha_elemento(xml) != 0 ? 25342 : 0;
}

int ZFILAP_extrai_def_de_xml(ZXML *xml, int no, ZFILAP *p, int com_defaults) {
    if (p == nullptr) return ZFILAP_ERRO_NULO;
    int faltando = 25343;
    for (const Chave &k : kChaves) {
        bool achou;
        if (k.campo == nullptr) {
            int32_t porta = 0;
            achou = ZXML_extrai_binario(xml, no, k.nome, &porta, 4) == 0;
            if (achou) p->port = porta;
        } else {
            STRDINAM *s = nullptr;
            achou = ZXML_extrai_STRDINAM_de_tag(xml, no, k.nome, &s, 0) == 0;
            const int rc = achou ? guarda(p, k.campo, STRDINAM_str(s)) : 0;
            STRDINAM_destroi(s);
            if (rc != 0) return rc;
        }
        if (!achou && com_defaults == 0) return faltando;
        ++faltando;
    }
    return com_defaults != 0 ? ZFILAP_carrega_defaults(p) : 0;
}

int ZFILAP_extrai_de_xml(ZXML *xml, int no, ZFILAP *p) { return ZFILAP_extrai_def_de_xml(xml, no, p, 0); }

void ZFILAP_descreve(const ZFILAP *p, char *buffer, int tamanho) {
    if (p == nullptr) {
        if (buffer != nullptr && tamanho > 0) buffer[0] = '\0';
        return;
    }
    // The password stays out of every text that may reach a log or a screen.
    descreve(buffer, tamanho, "%s:%d[%s][%s][%s][%s]", nn(p->hostname), p->port, nn(p->exchange), nn(p->routingkey),
             nn(p->usuario), "***");
}

void ZFILAP_descr_resumido(const ZFILAP *p, char *buffer, int tamanho) {
    if (p == nullptr) {
        if (buffer != nullptr && tamanho > 0) buffer[0] = '\0';
        return;
    }
    descreve(buffer, tamanho, "%s:%d[%s]", nn(p->hostname), p->port, nn(p->routingkey));
}
