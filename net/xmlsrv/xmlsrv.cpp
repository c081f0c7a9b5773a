// The two servers behind one handle, events read from their XML files, echoes, and the log writers that put
// this library's version into the shared channel first.
#include "pvxmlsrv.h"

#include "pvrecxml.h"

#include <pthread.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

// Written into the log by versao_se_preciso and returned by SRVXML_versao_da_biblioteca.
const char SRVXML_texto_id_versao[] = "SRVXML 1.2.1";

namespace {

// Server b's port is always server a's plus this. Both SRVXML_muda_porta_base and
// SRVXML_tratou_argumento keep the rule.
constexpr int kPortasEntreServidores = 256;

// Builds one table entry: element name, a type code, the member's offset inside SRVXML_EVENTO, and
// a size.
#define CAMPO(nome, tipo, membro, tamanho) \
    { nome, { tipo, static_cast<int16_t>(offsetof(SRVXML_EVENTO, membro)), tamanho, 0 } }

// Only the four document fields are listed. servidor, numero, tamanho and r never come from XML;
// evento_de fills them from the file event. The string sizes are one below their arrays (19 for
// chave[20]), so after le_evento's zero fill the last byte stays zero if the reader keeps within
// the size.
const CNVXMLTAB kCampos[] = {
    CAMPO("tipo", 0, tipo, 2),
    CAMPO("resultado", 0, resultado, 2),
    CAMPO("chave", 1, chave, 19),
    CAMPO("mensagem", 1, mensagem, 31),
};
constexpr int kNumCampos = sizeof kCampos / sizeof kCampos[0];
const char kRaiz[] = "evento";

// The mutex keeps the check and the print together, so two threads cannot both write the version.
pthread_mutex_t trava_versao = PTHREAD_MUTEX_INITIALIZER;
bool versao_escrita = false;

// The version goes into the channel once after each installation of it, before this library's lines.
void versao_se_preciso() {
    pthread_mutex_lock(&trava_versao);
    if (SRVARQ_log_instalou() != 0 || !versao_escrita) {
        SRVARQ_log_print("%s", SRVXML_texto_id_versao);
        versao_escrita = true;
    }
    pthread_mutex_unlock(&trava_versao);
}

// Gives null for a null or closed handle or an index other than 0 or 1. The wrappers below pass
// that null straight on to the SRVARQ_* calls.
SRVARQ *servidor(SRVXML *h, int i) {
    if (h == nullptr || h->bloco == nullptr || i < 0 || i > 1) return nullptr;
    return &h->bloco->servidor[i];
}

// The zero fill means a field missing from the document reads as 0 or an empty string. Success is
// only a 0 from the reader.
bool le_evento(const char *caminho, SRVXML_EVENTO *ev) {
    std::memset(ev, 0, sizeof *ev);
    return CNVXML_le_arquivo(caminho, kCampos, kNumCampos, 0, ev, sizeof *ev, nullptr, kRaiz, nullptr) == 0;
}

// Uses the same table and root as le_evento, so an echo or sent event has the shape the receiving
// side reads.
bool grava_evento(const char *caminho, const SRVXML_EVENTO *ev) {
    return CNVXML_grava_arquivo(caminho, kCampos, kNumCampos, 0, ev, sizeof *ev, nullptr, kRaiz, nullptr) == 0;
}

// The next event of one server; false when it has none (an unreadable file is dropped).
bool evento_de(SRVXML *h, int i, SRVXML_EVENTO *ev) {
    SRVARQ *s = servidor(h, i);
    SRVARQ_EVENTO arq;
    // No pending file event means nothing happens and no file is touched.
    if (SRVARQ_ha_evento(s, &arq) == 0) return false;
    char nome[SRVARQ_TAM_NOME];
    SRVARQ_nome_ev(s, nome, &arq);
    SRVXML_EVENTO lido;
    // An unreadable document, or one with another root, is deleted and counts as no event.
    // SRVXML_ha_evento then moves on to server b, and a's next file waits for the next call.
    if (!le_evento(nome, &lido)) {
        std::remove(nome);
        return false;
    }
    // tipo is unsigned, so the parity test is plain: 3 is echoed, 4 is not.
    if (lido.tipo % 2 == 1) {
        SRVXML_EVENTO eco = lido;
        eco.resultado = 0;
        char resposta[SRVARQ_TAM_NOME];
        uint16_t n = 0;
        // The echo takes a send name from the same server the event arrived on, so it goes back to
        // that client. An empty name skips the echo.
        SRVARQ_gera_nome_arq_tx(s, resposta, &n);
        if (resposta[0] != '\0') {
            if (grava_evento(resposta, &eco)) SRVARQ_envia_arquivo(s, resposta);
            // The send file is removed whether or not the write or the send worked.
            std::remove(resposta);
        }
    }
    // The origin fields are filled after the echo is written. They let the caller find the
    // received file with SRVXML_nome_ev; that file is left on disk.
    lido.servidor = static_cast<uint8_t>(i);
    lido.numero = arq.numero;
    lido.tamanho = arq.tamanho;
    lido.r = arq.r;
    *ev = lido;
    return true;
}

char *vazio(char *buffer) {
    if (buffer != nullptr) buffer[0] = '\0';
    return buffer;
}

}  // namespace

// The handle is cleared before anything can fail, so after any error bloco is null and later calls
// find no server. If server b cannot be created, server a is shut down before the block is freed.
// CNVXML_inicia runs only on full success, matching CNVXML_termina in SRVXML_encerra.
int SRVXML_cria(SRVXML *h) {
    if (h == nullptr) return SRVARQ_SEM_MEMORIA;
    h->bloco = nullptr;
    h->tamanho = 0;
    versao_se_preciso();
    SRVARQ_log_print("Criando servidor XML(%db)", static_cast<int>(sizeof(SRVXML_BLOCO)));
    // The parentheses value-initialise the block, so both servers start zeroed before SRVARQ_cria.
    auto *b = new (std::nothrow) SRVXML_BLOCO();
    if (b == nullptr) return SRVARQ_SEM_MEMORIA;
    if (SRVARQ_cria(&b->servidor[0], 0) != 0) {
        delete b;
        return SRVARQ_SEM_SERVIDOR;
    }
    if (SRVARQ_cria(&b->servidor[1], 1) != 0) {
        SRVARQ_encerra(&b->servidor[0]);
        delete b;
        return SRVARQ_SEM_SERVIDOR;
    }
    h->bloco = b;
    h->tamanho = static_cast<int>(sizeof *b);
    CNVXML_inicia();
    return 0;
}

// Both servers are shut down before the block holding them is freed. A second call returns at once
// because bloco is null.
void SRVXML_encerra(SRVXML *h) {
    if (h == nullptr || h->bloco == nullptr) return;
    SRVARQ_encerra(&h->bloco->servidor[0]);
    SRVARQ_encerra(&h->bloco->servidor[1]);
    delete h->bloco;
    h->bloco = nullptr;
    h->tamanho = 0;
    CNVXML_termina();
}

void SRVXML_ativa(SRVXML *h) {
    SRVARQ_ativa(servidor(h, 0));
    SRVARQ_ativa(servidor(h, 1));
}

void SRVXML_desativa(SRVXML *h) {
    SRVARQ_desativa(servidor(h, 0));
    SRVARQ_desativa(servidor(h, 1));
}

void SRVXML_muda_diretorio(SRVXML *h, const char *diretorio) {
    SRVARQ_muda_diretorio(servidor(h, 0), diretorio);
    SRVARQ_muda_diretorio(servidor(h, 1), diretorio);
}

void SRVXML_muda_relativo(SRVXML *h, int relativo) {
    SRVARQ_muda_relativo(servidor(h, 0), relativo);
    SRVARQ_muda_relativo(servidor(h, 1), relativo);
}

void SRVXML_programa_escalador(SRVXML *h, void (*escalador)(void)) {
    SRVARQ_programa_escalador(servidor(h, 0), escalador);
    SRVARQ_programa_escalador(servidor(h, 1), escalador);
}

// A port of 0 leaves both servers alone. Otherwise 4000 gives a 4000 and b 4256.
void SRVXML_muda_porta_base(SRVXML *h, int porta) {
    if (porta == 0) return;
    SRVARQ_muda_porta_base(servidor(h, 0), porta);
    SRVARQ_muda_porta_base(servidor(h, 1), porta + kPortasEntreServidores);
}

// These getters read server a only; server b's values follow from it.
int SRVXML_pega_porta_base(SRVXML *h) { return SRVARQ_pega_porta_base(servidor(h, 0)); }
int SRVXML_pega_porta_relativa(SRVXML *h) { return SRVARQ_pega_porta_relativa(servidor(h, 0)); }
int SRVXML_pega_numero_fixo(SRVXML *h) { return SRVARQ_pega_numero_fixo(servidor(h, 0)); }

// Only an argument server a accepts is passed to b. b's port is then reset from a's, so
// "SERVIDOR.PORTA=4000" leaves b on 4256, not 4000.
int SRVXML_tratou_argumento(SRVXML *h, const char *argumento) {
    if (SRVARQ_tratou_argumento(servidor(h, 0), argumento) == 0) return 0;
    SRVARQ_tratou_argumento(servidor(h, 1), argumento);
    const int base = SRVARQ_pega_porta_base(servidor(h, 0));
    if (base != 0) SRVARQ_muda_porta_base(servidor(h, 1), base + kPortasEntreServidores);
    return 1;
}

void SRVXML_log_muda_opcoes(SRVXML *h, int opcoes) {
    SRVARQ_log_muda_opcoes(servidor(h, 0), "XML_a", opcoes);
    SRVARQ_log_muda_opcoes(servidor(h, 1), "XML_b", opcoes);
}

int SRVXML_log_pega_opcoes(SRVXML *h) { return SRVARQ_log_pega_opcoes(servidor(h, 0)); }

// Availability and plain file sends go through server a only.
int SRVXML_disponivel(SRVXML *h) { return SRVARQ_disponivel(servidor(h, 0)); }

int SRVXML_envia_arquivo(SRVXML *h, const char *caminho) {
    return SRVARQ_envia_arquivo(servidor(h, 0), caminho);
}

// Server a is asked first. b is asked only when a gives nothing in this call, including when a's
// file was just dropped. With a null evento the event is still taken and lost.
int SRVXML_ha_evento(SRVXML *h, SRVXML_EVENTO *evento) {
    if (h == nullptr || h->bloco == nullptr) return 0;
    SRVXML_EVENTO ev;
    for (int i = 0; i < 2; ++i) {
        if (evento_de(h, i, &ev)) {
            if (evento != nullptr) *evento = ev;
            return 1;
        }
    }
    return 0;
}

// Uses the numero and servidor that evento_de filled in. A server b file numbered 0 in directory
// ev is named ev/SRVR0000.001.
char *SRVXML_nome_ev(SRVXML *h, char *buffer, const SRVXML_EVENTO *evento) {
    if (evento == nullptr) return vazio(buffer);
    return SRVXML_nome_arq_rx(h, buffer, evento->numero, evento->servidor);
}

char *SRVXML_nome_arq_rx(SRVXML *h, char *buffer, int numero, int servidor_) {
    SRVARQ *s = servidor(h, servidor_);
    return s != nullptr ? SRVARQ_nome_arq_rx(s, buffer, numero) : vazio(buffer);
}

char *SRVXML_nome_arq_tx(SRVXML *h, char *buffer, int numero, int servidor_) {
    SRVARQ *s = servidor(h, servidor_);
    return s != nullptr ? SRVARQ_nome_arq_tx(s, buffer, numero) : vazio(buffer);
}

// An out-of-range server also zeroes the caller's number, so no stale value is left behind.
char *SRVXML_gera_nome_arq_tx(SRVXML *h, char *buffer, uint16_t *numero, int servidor_) {
    SRVARQ *s = servidor(h, servidor_);
    if (s == nullptr) {
        if (numero != nullptr) *numero = 0;
        return vazio(buffer);
    }
    return SRVARQ_gera_nome_arq_tx(s, buffer, numero);
}

// Needs server a created. Every call uses up a send number (0, then 1), even when the write fails.
// caminho receives the name before the write is checked, so the caller can remove a partly written
// file.
int SRVXML_prepara_cab_evento(SRVXML *h, char *caminho, const SRVXML_EVENTO *evento) {
    SRVARQ *s = servidor(h, 0);
    if (s == nullptr || s->estado == nullptr) return SRVARQ_SEM_SERVIDOR;
    char nome[SRVARQ_TAM_NOME];
    uint16_t n = 0;
    SRVARQ_gera_nome_arq_tx(s, nome, &n);
    if (caminho != nullptr) std::strcpy(caminho, nome);
    if (nome[0] == '\0' || evento == nullptr || !grava_evento(nome, evento)) return SRVXML_FALHA_ESCRITA;
    return 0;
}

// When there is no server, nome was never filled, so the early return keeps the remove below from
// reading it. In every other case the send file is removed, whatever the send returned.
int SRVXML_envia_evento_simples(SRVXML *h, const SRVXML_EVENTO *evento) {
    char nome[SRVARQ_TAM_NOME];
    int r = SRVXML_prepara_cab_evento(h, nome, evento);
    if (r == SRVARQ_SEM_SERVIDOR) return r;
    if (r == 0) r = SRVARQ_envia_arquivo(servidor(h, 0), nome);
    if (nome[0] != '\0') std::remove(nome);
    return r;
}

const char *SRVXML_node_root() { return kRaiz; }
const char *SRVXML_node_dados() { return "dados"; }

// Calls versao_se_preciso before printing, so the version line precedes the first line this
// library writes. The arguments go on to SRVARQ as a pointer to the va_list.
int SRVXML_log_print(const char *formato, ...) {
    versao_se_preciso();
    va_list args;
    va_start(args, formato);
    const int r = SRVARQ_log_p_vprint(formato, &args);
    va_end(args);
    return r;
}

int SRVXML_log_buf_print(const char *texto, int tamanho, const char *formato, ...) {
    versao_se_preciso();
    // The caller's format is expanded here and cut to 138 characters. It is then passed on as
    // "%s", so any percent signs in the result are not read as a format again.
    char linha[139];
    va_list args;
    va_start(args, formato);
    std::vsnprintf(linha, sizeof linha, formato, args);
    va_end(args);
    return SRVARQ_log_buf_print(texto, tamanho, "%s", linha);
}

// Each log writer calls versao_se_preciso first, so whichever one runs first puts the version
// ahead of its own line.
int SRVXML_log_dump(const char *prefixo, const char *rotulo, const void *dados, int tamanho) {
    versao_se_preciso();
    return SRVARQ_log_dump(prefixo, rotulo, dados, tamanho);
}

int SRVXML_log_string(const char *prefixo, const char *rotulo, const char *texto, int tamanho) {
    versao_se_preciso();
    return SRVARQ_log_string(prefixo, rotulo, texto, tamanho);
}

int SRVXML_log_zipa(ZZIP_SESSAO **sessao) {
    versao_se_preciso();
    return SRVARQ_log_zipa(sessao);
}

const char *SRVXML_versao_da_biblioteca() { return SRVXML_texto_id_versao; }
