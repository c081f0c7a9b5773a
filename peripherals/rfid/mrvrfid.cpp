// The reader's exports: configuration, the start handshake, the polling step over the serial port, the list of
// tags waiting for the application and what the application says of each.
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "pvdict.h"
#include "pvfields.h"
#include "pvserial.h"
#include "rfid_internal.h"

// The serial channel given to every nSERIAL call. It must be set before MRVRFID_configura opens
// the port.
int MRVRFID_canal = 0;
// Set to 1 when the start handshake fails or the reader is stopped. Cleared by MRVRFID_configura
// and by a successful MRVRFID_iniciou_leitura.
int MRVRFID_reporta_erro = 0;
uint8_t MRVRFID_tecla_fim = 0;
int (*MRVRFID_pf_pode)(void) = nullptr;

namespace rfid {

namespace {

// An entry starts as kEsperando. MRVRFID_transfere moves it to kEntregue, and
// MRVRFID_tag_foi_registrado then moves it to kRegistrado.
enum EstadoTag : uint8_t { kEsperando = 1, kEntregue = 2, kRegistrado = 3 };

// A list node allocated in adiciona and freed only by retira or esvazia.
struct Entrada {
    Entrada *prox;
    char epc[kTamEpc + 1];
    uint8_t estado;
};

// These defaults match the fallbacks in le_configuracao. The struct is reset to them before every
// read.
struct Config {
    int tempo_sem_ler = 5;      // minutes
    int tempo_remover_tag = 1;  // hours
    char serv_ip[31] = {};
    int serv_porta = 0;
    char carga[64] = {};
    char id_eas[10] = {};
    char id_loja[10] = {};
    uint8_t flag = 0;
};

// One process-wide instance reached only through estado(). Every export below works on this state.
struct Estado {
    MRVRFID_SERIAL serial = {};
    Config config;
    bool coleta = false;
    Montador montador;
    char ultimo[kTamEpc + 1] = {};  // the last tag line read, the head of the list
    bool tem_ultimo = false;
    Entrada *lista = nullptr;       // newest first
    // When the silence deadline passes with no complete line, escalador stops the reader. The tem_
    // flags are cleared by MRVRFID_configura, so the next escalador call arms both deadlines from
    // its own time.
    bool tem_prazo_silencio = false;
    int64_t prazo_silencio = 0;
    bool tem_prazo_expurgo = false;
    int64_t prazo_expurgo = 0;
    // Both values are in seconds: tempo_sem_ler*60 and tempo_remover_tag*3600. MRVRFID_configura
    // overwrites them.
    int64_t limite_silencio = 5 * 60;
    int64_t idade = 3600;
};

Estado &estado() {
    static Estado e;
    return e;
}

// The reader's own pause after each byte of its answer.
constexpr long kPausaPorByteNs = 100 * 1000;
// The pause used when no byte was available, ten times the per-byte pause.
constexpr long kPausaSemByteNs = 1000 * 1000;

void pausa(long ns) {
    timespec t{0, ns};
    nanosleep(&t, nullptr);
}

int64_t agora() {
    return std::time(nullptr);
}

// At most max characters of the text, and a NUL.
void copia_limitada(char *destino, const char *texto, size_t max) {
    // strnlen stops at max, so the text need not be NUL-terminated within max. The destination
    // must hold max+1 bytes.
    const size_t n = strnlen(texto, max);
    std::memcpy(destino, texto, n);
    destino[n] = '\0';
}

void copia_epc(char *destino, const char *texto) {
    copia_limitada(destino, texto, kTamEpc);
}

bool mesmo_epc(const char *a, const char *b) {
    // Only the first kTamEpc characters are compared, so longer texts that agree that far count as
    // the same tag.
    return std::strncmp(a, b, kTamEpc) == 0;
}

// ---- Configuration

void copia_valor(ZDIC *d, const char *chave, char *saida, size_t max, const char *padrao) {
    const char *v = ZDIC_recupera(d, chave);
    copia_limitada(saida, v != nullptr ? v : padrao, max);
}

int inteiro(ZDIC *d, const char *chave, int padrao) {
    const char *v = ZDIC_recupera(d, chave);
    // atoi turns a non-numeric value into 0. For the two times, le_configuracao then puts the
    // default back.
    return v != nullptr ? std::atoi(v) : padrao;
}

ZDIC *abre_configuracao() {
    ZDIC *d = ZDIC_constroi();
    if (d == nullptr) return nullptr;
    ZDIC_muda_opcoes(d, 1);
    ZDIC_le_de_arquivo(d, MRVRFID_ARQUIVO_CFG);
    return d;
}

void le_configuracao() {
    Config &c = estado().config;
    // Resetting first sends a key removed from the file back to its default instead of keeping its
    // previous value.
    c = Config{};
    ZDIC *d = abre_configuracao();
    if (d != nullptr) {
        c.tempo_sem_ler = inteiro(d, "tempo_sem_ler", 5);
        if (c.tempo_sem_ler <= 0) c.tempo_sem_ler = 5;
        // A value of 0 or below falls back to the default, the same as a missing key.
        c.tempo_remover_tag = inteiro(d, "tempo_remover_tag", 1);
        if (c.tempo_remover_tag <= 0) c.tempo_remover_tag = 1;
        nivel_log(inteiro(d, "nivel_log", 1));
        // The limits 30, 63 and 9 leave room for the NUL in the fields of 31, 64 and 10 bytes.
        copia_valor(d, "serv_ip", c.serv_ip, 30, "");
        c.serv_porta = inteiro(d, "serv_porta", 0);
        copia_valor(d, "carga", c.carga, 63, "");
        copia_valor(d, "id_eas", c.id_eas, 9, "");
        copia_valor(d, "id_loja", c.id_loja, 9, "");
        c.flag = static_cast<uint8_t>(inteiro(d, "flag", 0));
        ZDIC_destroi(d);
    }
    log(kLogConfig, "t_sem_ler:%lu; t_remover_tag:%lu; nivel_log:%d.",
        static_cast<unsigned long>(c.tempo_sem_ler), static_cast<unsigned long>(c.tempo_remover_tag), nivel_log());
    log(kLogConfig, "serv_ip:%s serv_porta:%d carga:%s", c.serv_ip, c.serv_porta, c.carga);
    log(kLogConfig, "id_eas:%s id_loja:%s", c.id_eas, c.id_loja);
    log(kLogConfig, "flag:%d", c.flag);
}

// ---- The port and the reader

void envia(int byte) {
    nSERIALtransm(MRVRFID_canal, byte);
    nSERIALstatusTX(MRVRFID_canal);  // pushes the byte out now
}

void configura_porta() {
    const MRVRFID_SERIAL &s = estado().serial;
    nSERIALconf(MRVRFID_canal, s.velocidade, s.stop, s.paridade, s.bits, 0);
    nSERIALativaDTR(MRVRFID_canal);
    nSERIALerro(MRVRFID_canal, 1);
    nSERIALreset(MRVRFID_canal);
}

// '0' stops the reader, which answers with a line end; then '1' starts it. The answer is awaited until the clock
// has moved more than a second past the sending.
bool partida() {
    // agora() counts whole seconds, so the wait lasts between about one and two seconds. For
    // example, a send at 10.9 s (envio 10) times out at 12.0 s, while a send at 10.0 s times out
    // at 12.0 s.
    envia('0');
    const int64_t envio = agora();
    for (;;) {
        const int b = nSERIALleRX(MRVRFID_canal);
        // Any other byte read here is thrown away, not given to the line builder.
        if (b == '\r' || b == '\n') {
            envia('1');
            return true;
        }
        if (agora() - envio > 1) return false;
        pausa(b >= 0 ? kPausaPorByteNs : kPausaSemByteNs);
    }
}

void para_leitor() {
    envia('0');
    // Stopping always raises the error flag.
    MRVRFID_reporta_erro = 1;
}

// ---- The list

Entrada *procura(const char *epc) {
    for (Entrada *e = estado().lista; e != nullptr; e = e->prox) {
        if (mesmo_epc(e->epc, epc)) return e;
    }
    return nullptr;
}

// A tag that cannot be kept for want of memory is dropped.
void adiciona(const char *epc) {
    Entrada *e = new (std::nothrow) Entrada;
    if (e == nullptr) return;
    copia_epc(e->epc, epc);
    e->estado = kEsperando;
    // Pushing at the head keeps the list newest first, so MRVRFID_transfere hands over the newest
    // waiting tag.
    e->prox = estado().lista;
    estado().lista = e;
}

// Removes the entries of the tag (all of them, or only the first); true when one was there.
bool retira(const char *epc, bool todas) {
    bool achou = false;
    // p points at the link to rewrite, so the head and middle nodes are unlinked the same way. p
    // moves on only when nothing was removed.
    for (Entrada **p = &estado().lista; *p != nullptr;) {
        // With todas false, only the first match is removed, which is the newest entry.
        if (mesmo_epc((*p)->epc, epc) && (todas || !achou)) {
            Entrada *e = *p;
            *p = e->prox;
            delete e;
            achou = true;
        } else {
            p = &(*p)->prox;
        }
    }
    return achou;
}

void esvazia() {
    while (Entrada *e = estado().lista) {
        estado().lista = e->prox;
        delete e;
    }
}

// The tag buffer's GTIN and serial from its EPC: 1, or 0 (left unwritten) when it is no SGTIN-96 of filter 1.
int decodifica_em(MRVRFID_TAG *tag) {
    Mercadoria m;
    if (!decodifica(std::string_view(tag->epc, strnlen(tag->epc, kTamEpc)), &m)) return 0;
    std::memcpy(tag->gtin, m.gtin, sizeof tag->gtin);
    std::memcpy(tag->serie, m.serie, sizeof tag->serie);
    log(kLogTraco, "extraiu_tag EPC:%s MERC:%s NS:%s", tag->epc, tag->gtin, tag->serie);
    return 1;
}

int transfere_ultimo(MRVRFID_TAG *ultimo) {
    Estado &s = estado();
    // Does nothing when no tag line came since the last take. The slot is used up even when
    // decoding then fails and 0 is returned.
    if (ultimo == nullptr || !s.tem_ultimo) return 0;
    copia_epc(ultimo->epc, s.ultimo);
    s.tem_ultimo = false;
    s.ultimo[0] = '\0';
    return decodifica_em(ultimo);
}

void linha_completa(std::string_view linha) {
    Estado &s = estado();
    if (s.coleta && linha_de_tag(linha)) {
        char epc[kTamEpc + 1];
        // The EPC is cut at an embedded NUL byte, if any.
        const size_t n = strnlen(linha.data(), linha.size());
        std::memcpy(epc, linha.data(), n);
        epc[n] = '\0';
        // A tag already in the list or already in the registered-tag file is not added again, but
        // it still becomes the last tag read.
        if (procura(epc) == nullptr && !registrado(epc)) adiciona(epc);
        copia_epc(s.ultimo, epc);
        s.tem_ultimo = true;
    }
    // Every complete line pushes back the silence deadline, including lines that are not tags and
    // lines read while collection is off.
    s.prazo_silencio = agora() + s.limite_silencio;
}

// The serial port is drained first. Then 1 is returned when a waiting, unregistered entry exists,
// or when the silence deadline passed; in that case the reader is stopped and MRVRFID_FORA is
// queued. Otherwise the purge deadline may trigger pede_expurgo, and 0 is returned.
int escalador() {
    Estado &s = estado();
    const int64_t inicio = agora();
    if (!s.tem_prazo_silencio) {
        s.tem_prazo_silencio = true;
        s.prazo_silencio = inicio + s.limite_silencio;
    }
    if (!s.tem_prazo_expurgo) {
        s.tem_prazo_expurgo = true;
        s.prazo_expurgo = inicio + s.idade;
    }
    for (int b; (b = nSERIALleRX(MRVRFID_canal)) >= 0;) {
        if (s.montador.poe(b)) linha_completa(s.montador.texto());
    }
    for (Entrada *e = s.lista; e != nullptr; e = e->prox) {
        // Each waiting entry is looked up in the registered-tag file until one is found that is
        // not there. This is the cost the benchmark measures.
        if (e->estado == kEsperando && !registrado(e->epc)) {
            // While a tag waits, the silence timeout cannot fire.
            s.prazo_silencio = agora() + s.limite_silencio;
            return 1;
        }
    }
    const int64_t t = agora();
    if (t > s.prazo_silencio) {
        log(kLogTraco, "EstourouTempoTagNaoLido");
        para_leitor();
        // MRVRFID_FORA is queued as kEsperando. MRVRFID_transfere then hands it over and returns 1
        // without decoding it.
        adiciona(MRVRFID_FORA);
        // For example, with a 300-second limit, a last line at t=1000 sets the deadline to 1300. A
        // poll at 1301 stops the reader and re-arms the deadline to 1601.
        s.prazo_silencio = t + s.limite_silencio;
        return 1;
    }
    // The purge is reached only when nothing is waiting and the silence deadline has not passed in
    // this call.
    if (t > s.prazo_expurgo) {
        log(kLogTraco, "EstourouTempoRemoverReg");
        pede_expurgo();
        s.prazo_expurgo = t + s.idade;
    }
    return 0;
}

void copia_cortado(char *saida, int tamanho, const char *texto) {
    if (saida == nullptr || tamanho <= 0) return;
    // tamanho counts the NUL, so a buffer of 5 receives at most 4 characters.
    copia_limitada(saida, texto, static_cast<size_t>(tamanho - 1));
}

void limpa(char *saida, int tamanho) {
    if (saida != nullptr && tamanho > 0) saida[0] = '\0';
}

}  // namespace

}  // namespace rfid

using namespace rfid;

extern "C" {

// These return the addresses of the exported globals, so each can be read and set through a call.
int *MRVRFID_aponta_canal(void) {
    return &MRVRFID_canal;
}

int *MRVRFID_aponta_reporta_erro(void) {
    return &MRVRFID_reporta_erro;
}

uint8_t *MRVRFID_aponta_tecla_fim(void) {
    return &MRVRFID_tecla_fim;
}

int (**MRVRFID_aponta_pf_pode(void))(void) {
    return &MRVRFID_pf_pode;
}

// For a tipo other than the reader, the configuration is read and 0 is returned without touching
// the port. For the reader, the line builder and both deadlines are reset, the times are
// converted, and collection is turned off. Then the handshake runs, and 1 is returned even when it
// fails; only MRVRFID_reporta_erro shows the failure.
int MRVRFID_configura(int tipo, const MRVRFID_SERIAL *serial) {
    Estado &s = estado();
    // Level 1 applies when no dictionary could be built. Otherwise le_configuracao replaces it
    // with the file's nivel_log.
    nivel_log(1);
    if (serial != nullptr) s.serial = *serial;
    le_configuracao();
    log(kLogTraco, "MRVRFID_configura");
    MRVRFID_reporta_erro = 0;
    if (tipo != MRVRFID_TIPO_LEITOR) return 0;

    configura_porta();
    s.montador.limpa();
    s.tem_prazo_silencio = false;
    s.tem_prazo_expurgo = false;
    s.limite_silencio = int64_t{s.config.tempo_sem_ler} * 60;
    s.idade = int64_t{s.config.tempo_remover_tag} * 3600;
    idade_de_remocao(static_cast<uint32_t>(s.idade));
    // Tag lines are ignored until MRVRFID_habilita_evento, MRVRFID_le or a failed
    // MRVRFID_iniciou_leitura turns collection on.
    s.coleta = false;
    if (!partida()) MRVRFID_reporta_erro = 1;
    return 1;
}

char *MRVRFID_pega_ip_serv_segura(char *saida, int tamanho) {
    log(kLogTraco, "MRVRFID_pega_ip_serv_segura");
    copia_cortado(saida, tamanho, estado().config.serv_ip);
    return saida;
}

int MRVRFID_pega_porta_serv_segura(void) {
    log(kLogTraco, "MRVRFID_pega_porta_serv_segura");
    return estado().config.serv_porta;
}

// The whole structure is zeroed before the copies. The flag is returned whether or not saida is
// null.
int MRVRFID_pega_config(MRVRFID_CONFIG *saida) {
    log(kLogTraco, "MRVRFID_pega_config");
    const Config &c = estado().config;
    if (saida != nullptr) {
        std::memset(saida, 0, sizeof *saida);
        std::memcpy(saida->id_eas, c.id_eas, sizeof saida->id_eas);
        std::memcpy(saida->id_loja, c.id_loja, sizeof saida->id_loja);
        saida->flag = c.flag;
    }
    return c.flag;
}

int MRVRFID_copia_carga_para_leitor(int tipo) {
    log(kLogTraco, "MRVRFID_copia_carga_para_leitor");
    Config &c = estado().config;
    if (ZDIC *d = abre_configuracao()) {
        // Only carga is refreshed here, and its default is "." instead of the "" used by
        // le_configuracao. The function always returns 0.
        copia_valor(d, "carga", c.carga, 63, ".");
        ZDIC_destroi(d);
    }
    if (tipo != MRVRFID_TIPO_LEITOR) log(kLogTraco, "MRVRFID_copia_carga_para_leitor Tipo Invalido");
    return 0;
}

int MRVRFID_iniciou_leitura(int tipo) {
    log(kLogTraco, "MRVRFID_iniciou_leitura");
    if (tipo != MRVRFID_TIPO_LEITOR) {
        log(kLogTraco, "MRVRFID_iniciou_leitura Tipo Invalido");
        return 0;
    }
    // On success, collection is left as it was. On failure, the port is set up again, collection
    // is turned on and 0 is returned.
    if (partida()) {
        MRVRFID_reporta_erro = 0;
        return 1;
    }
    MRVRFID_reporta_erro = 1;
    configura_porta();
    estado().coleta = true;
    return 0;
}

int MRVRFID_parou_leitura(int tipo) {
    log(kLogTraco, "MRVRFID_parou_leitura");
    // For any other tipo, that tipo itself is returned.
    if (tipo != MRVRFID_TIPO_LEITOR) return tipo;
    para_leitor();
    return 1;
}

int MRVRFID_habilita_evento(int tipo) {
    log(kLogTraco, "MRVRFID_habilita_evento");
    if (tipo == MRVRFID_TIPO_LEITOR) estado().coleta = true;
    return tipo;
}

int MRVRFID_desabilita_evento(int tipo) {
    log(kLogTraco, "MRVRFID_desabilita_evento");
    if (tipo == MRVRFID_TIPO_LEITOR) estado().coleta = false;
    return tipo;
}

int MRVRFID_escalador(int tipo) {
    log(kLogTraco, "MRVRFID_escalador");
    return tipo == MRVRFID_TIPO_LEITOR ? escalador() : 0;
}

// The last tag read goes into ultimo first. destino gets the newest kEsperando entry, which is
// marked kEntregue before decoding, so a failed decode returns 0 and the entry is still taken.
// With no waiting entry, the result for ultimo is returned.
int MRVRFID_transfere(MRVRFID_TAG *destino, MRVRFID_TAG *ultimo) {
    log(kLogTraco, "MRVRFID_transfere");
    const int r = transfere_ultimo(ultimo);
    if (destino == nullptr) return r;
    for (Entrada *e = estado().lista; e != nullptr; e = e->prox) {
        if (e->estado != kEsperando) continue;
        std::memcpy(destino->epc, e->epc, sizeof destino->epc);
        e->estado = kEntregue;
        if (std::strcmp(e->epc, MRVRFID_FORA) == 0) return 1;
        return decodifica_em(destino);
    }
    return r;
}

int MRVRFID_tag_foi_registrado(const char *epc) {
    if (epc == nullptr) return 0;
    log(kLogTraco, "MRVRFID_tag_foi_registrado[%s]", epc);
    for (Entrada *e = estado().lista; e != nullptr; e = e->prox) {
        // Only the first delivered entry for the tag changes state. The tag is written to the file
        // with the current time whether or not it is in the list.
        if (e->estado == kEntregue && mesmo_epc(e->epc, epc)) {
            e->estado = kRegistrado;
            break;
        }
    }
    registra(epc, static_cast<uint32_t>(agora()));
    return 1;
}

int MRVRFID_tag_nao_foi_registrado(const char *epc) {
    if (epc == nullptr) return 0;
    log(kLogTraco, "MRVRFID_tag_nao_foi_registrado[%s]", epc);
    // Only the newest list entry for the tag is removed. The file is not touched.
    return retira(epc, false) ? 1 : 0;
}

int MRVRFID_remove_tag(const char *epc) {
    if (epc == nullptr) return 0;
    log(kLogTraco, "MRVRFID_remove_tag[%s]", epc);
    // Both removals always run, the file first. The result is 1 if either found the tag.
    const bool no_arquivo = libera(epc);
    const bool na_lista = retira(epc, true);
    return no_arquivo || na_lista ? 1 : 0;
}

int MRVRFID_descarta(void) {
    log(kLogTraco, "MRVRFID_descarta");
    // The list is freed, but the last tag read is kept for the next transfer.
    esvazia();
    return 0;
}

int MRVRFID_merc_ja_registrado(int tipo, const char *gtin, const uint8_t *serie) {
    log(kLogTraco, "MRVRFID_merc_ja_registrado");
    if (tipo != MRVRFID_TIPO_LEITOR || gtin == nullptr || serie == nullptr) return 0;
    uint8_t numero[16] = {};
    // numero is read with numero[0] as the lowest byte, and the serial the same way. For example,
    // serie {0x39, 0x30, 0, 0, 0} becomes 12345. Only the low 48 bits of the GTIN and the low 40
    // bits of the serial are compared.
    BINQ16_atob(numero, gtin);
    uint64_t gtin_procurado = 0;
    uint64_t serie_procurada = 0;
    for (int i = 5; i >= 0; --i) gtin_procurado = (gtin_procurado << 8) | numero[i];
    for (int i = 4; i >= 0; --i) serie_procurada = (serie_procurada << 8) | serie[i];
    for (Entrada *e = estado().lista; e != nullptr; e = e->prox) {
        Mercadoria m;
        // Entries that do not decode, including MRVRFID_FORA, are skipped.
        if (!decodifica(std::string_view(e->epc, strnlen(e->epc, kTamEpc)), &m)) continue;
        if ((m.gtin_numero & 0xFFFFFFFFFFFFull) == gtin_procurado &&
            (m.serie_numero & 0xFFFFFFFFFFull) == serie_procurada) {
            return 1;
        }
    }
    return 0;
}

int MRVRFID_le(int tipo, char *gtin, int tam_gtin, char *serie, int tam_serie) {
    log(kLogTraco, "MRVRFID_le");
    // The outputs are cleared first, so every failure leaves them as empty strings.
    limpa(gtin, tam_gtin);
    limpa(serie, tam_serie);
    if (tipo != MRVRFID_TIPO_LEITOR) return 0;
    estado().coleta = true;
    MRVRFID_TAG tag = {};
    if (transfere_ultimo(&tag) != 1) return 0;
    // A successful read empties the whole list of waiting tags.
    esvazia();
    copia_cortado(gtin, tam_gtin, tag.gtin);
    copia_cortado(serie, tam_serie, tag.serie);
    return 1;
}

const char *MRVRFID_SemConexaoComRFID(void) {
    return MRVRFID_FORA;
}

int MRVRFID_compor_tag(void *, void *) {
    return 0;
}

}  // extern "C"
