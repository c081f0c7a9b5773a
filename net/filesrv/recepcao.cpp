// File names and the receive machine: a length of two bytes, low byte first, then the file's bytes, one at a
// time, into a new receive file announced as an event.
#include "filesrv_internal.h"

#include <sys/stat.h>

#include <cstring>

namespace pvfilesrv {

namespace {

bool existe(const char *caminho) {
    struct stat st;
    return stat(caminho, &st) == 0;
}

// The file is complete: closed and announced when there is room for its event.
void completa(SRVARQ_ESTADO *e) {
    SRVARQ_CONEXAO &c = e->conexao;
    if (c.arquivo != nullptr) std::fclose(c.arquivo);
    c.arquivo = nullptr;
    const bool linhas = (e->log_opcoes & SRVARQ_LOG_LINHAS) != 0;
    // When the 32 event slots are full, the file stays on disk under its name but no event
    // announces it.
    if (e->quantidade < SRVARQ_MAX_EVENTOS) {
        e->eventos[e->cauda] = SRVARQ_EVENTO{c.numero, c.esperado, 0};
        e->cauda = (e->cauda + 1) % SRVARQ_MAX_EVENTOS;
        ++e->quantidade;
        if (linhas) {
            SRVARQ_log_print("%sRx(ch=%u,%ldb)Fila=%d/%d.", e->log_prefixo, c.numero, c.contador, e->quantidade,
                             SRVARQ_MAX_EVENTOS);
        }
    } else if (linhas) {
        SRVARQ_log_print("%sRx(ch=%u,%ldb)Fila cheia(%d)!", e->log_prefixo, c.numero, c.contador, e->quantidade);
    }
    if (e->log_opcoes & SRVARQ_LOG_DUMP_RX) SRVARQ_log_arqdump(e->log_prefixo, "Rx", c.caminho);
    c.caminho[0] = '\0';
    // Back to state 0, so the next byte is the low byte of the next file's length.
    c.estado_rx = 0;
}

bool cria_arquivo(SRVARQ_ESTADO *e) {
    SRVARQ_CONEXAO &c = e->conexao;
    // Tries every 16-bit number from prox_rx on, wrapping past FFFF and skipping names already on
    // disk. A failing fopen ends the search with no file and an empty path.
    for (int i = 0; i < 65536; ++i) {
        const auto n = static_cast<uint16_t>(e->prox_rx + i);
        monta_nome(e, c.caminho, "SRVR", n);
        if (existe(c.caminho)) continue;
        c.arquivo = std::fopen(c.caminho, "wb");
        if (c.arquivo == nullptr) break;
        c.numero = n;
        e->prox_rx = static_cast<uint16_t>(n + 1);
        return true;
    }
    c.caminho[0] = '\0';
    return false;
}

}  // namespace

void monta_nome(const SRVARQ_ESTADO *e, char *buffer, const char *prefixo, unsigned numero) {
    const size_t n = std::strlen(e->diretorio);
    const char *barra = n > 0 && e->diretorio[n - 1] != '/' ? "/" : "";
    // E.g. directory "dados", prefix "SRVR", number 0x1A and terminal 1234 give
    // "dados/SRVR001A.234". An empty directory gives a bare name, and a trailing '/' is not
    // doubled.
    std::snprintf(buffer, SRVARQ_TAM_NOME, "%s%s%s%04X.%03d", e->diretorio, barra, prefixo, numero & 0xFFFF,
                  e->terminal % 1000);
}

bool recebe_byte(SRVARQ_ESTADO *e, uint8_t byte) {
    SRVARQ_CONEXAO &c = e->conexao;
    switch (c.estado_rx) {
    case 0:
        // The low byte is kept in esperado until the high byte arrives. This case returns early,
        // so the completion check below never sees the half length.
        c.esperado = byte;
        c.contador = 0;
        c.estado_rx = 1;
        return true;
    case 1: {
        const unsigned n = c.esperado | (static_cast<unsigned>(byte) << 8);
        // E.g. 0x05 0x00 announces 5 bytes; 0xFF 0xFF gives 65535, above the 65533 limit, and ends
        // the connection.
        if (n > SRVARQ_MAX_ARQUIVO) {
            if (e->log_opcoes & SRVARQ_LOG_LINHAS) SRVARQ_log_print("%s[%d]Tamanho invalido.", e->log_prefixo, 0);
            return false;
        }
        c.esperado = static_cast<uint16_t>(n);
        if (!cria_arquivo(e)) return false;
        c.estado_rx = 2;
        break;
    }
    case 2:
        if (c.arquivo == nullptr || std::fputc(byte, c.arquivo) == EOF) return false;
        ++c.contador;
        break;
    default:
        return false;
    }
    // A length of 0 completes right after the file is created, giving an empty file and its event.
    if (c.contador >= c.esperado) completa(e);
    return true;
}

}  // namespace pvfilesrv
