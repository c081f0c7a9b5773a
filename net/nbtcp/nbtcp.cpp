// The NetBIOS-style calls, each a thin step over the station layer; status and statistics answer neutral values.
#include "pvnbtcp.h"

#include <cstring>

// ZNETB_leconf and ZNETB_muda_conf copy all 17 bytes out and in. Nothing else in this file reads
// them.
uint8_t ZNETB_config[17] = {0x00, 0x00, 0x00, 0x04, 0x04, 0x0C, 0x0A, 0x0A, 0x08,
                            0x00, 0x04, 0x00, 0x40, 0x00, 0x08, 0x00, 0x01};
char ZNETB_nome_arq_dump[80];

int ZNETB_instala() { return ZTCPZ_instala(); }

// ZNETB_para runs before ZTCP_desinstala, so the station layer is stopped before it is taken down.
int ZNETB_desinstala() {
    ZNETB_para();
    return ZTCP_desinstala();
}

void ZNETB_endereco(uint16_t estacao) { ZTCPZ_muda_endereco(estacao); }

int ZNETB_reset() { return ZTCPZ_reset(); }

void ZNETB_para() { ZTCPZ_para(); }

// A null buffer returns 0 and sends nothing. Otherwise the buffer must hold ZNETB_TAM_CABECALHO
// plus tamanho bytes, because tamanho counts only the bytes after the header.
int ZNETB_dispara(uint16_t estacao, const void *buffer, uint16_t tamanho) {
    if (buffer == nullptr) return 0;
    return ZTCPZ_dispara(estacao, static_cast<const uint8_t *>(buffer) + ZNETB_TAM_CABECALHO, tamanho);
}

int ZNETB_verif(int libera, int id_tx) { return ZTCPZ_verif(libera, id_tx); }

int ZNETB_semaf() { return ZTCPZ_semaf(); }

// The first argument is ignored. The final 1 removes the message; ZNETB_vemsg passes 0 to leave it
// queued.
int ZNETB_lemsg(int, uint16_t *estacao, void *buffer) { return ZTCPZ_le_mensagem_recebida(estacao, buffer, 1); }

int ZNETB_vemsg(int, uint16_t *estacao, void *buffer) { return ZTCPZ_le_mensagem_recebida(estacao, buffer, 0); }

void ZNETB_notifica_falha(uint16_t estacao) { ZTCPZ_notifica_falha(estacao); }

void ZNETB_escalador() { ZTCP_escalador(); }

// Both scheduler names run the same ZTCP_escalador pass.
void ZNETB_real_escalador() { ZTCP_escalador(); }

int ZNETB_leconf(void *out) {
    // out needs room for all 17 bytes; a null out copies nothing. Both calls always return 0.
    if (out != nullptr) std::memcpy(out, ZNETB_config, sizeof ZNETB_config);
    return 0;
}

int ZNETB_muda_conf(const void *conf) {
    if (conf != nullptr) std::memcpy(ZNETB_config, conf, sizeof ZNETB_config);
    return 0;
}

int ZNETB_estatistica(void *out) {
    // The caller's buffer must hold the full fixed size, because every byte of it is zeroed.
    if (out != nullptr) std::memset(out, 0, 288);
    return 0;
}

int ZNETB_le_session_status(void *out) {
    if (out != nullptr) std::memset(out, 0, 580);
    return 0;
}

int ZNETB_le_local_status(void *out) {
    if (out != nullptr) std::memset(out, 0, 348);
    return 0;
}

int ZNETB_formata_estatisticas(int (*texto)(const char *)) {
    // A null callback returns 0 without producing any text.
    return texto != nullptr ? texto("ZNETB emulado atraves de ZTCPZ.\n") : 0;
}

// These three calls do nothing.
void ZNETB_carrega_cfg() {}

void ZNETB_procedimento_especial() {}

void ZNETB_evento_pollado() {}
