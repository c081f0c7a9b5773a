// Tables through the eight open-file slots of a context (stdio files), with retries and optional verification.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "pvfiles.h"
#include "pvtabfile.h"
#include "tabfile_internal.h"

namespace {

// Each attempt is one pass of the loop below; creating a missing file spends one, so a new file is
// opened on the second attempt.
constexpr int kTentativasAbertura = 3;
// Number of write, read back and compare rounds before a write counts as failed.
constexpr int kPassesVerificacao = 3;

// Clears the slot even when fclose fails, so a failed close never leaves a stale FILE pointer
// marked open; returns TABARQ_ERRO_FECHA only in that case.
int fecha_slot(TABARQ_SLOT &slot) {
    int resultado = 0;
    if (slot.aberto != 0 && slot.arquivo != nullptr && std::fclose(slot.arquivo) != 0) {
        resultado = TABARQ_ERRO_FECHA;
    }
    slot.arquivo = nullptr;
    slot.aberto = 0;
    return resultado;
}

// Closes one open slot other than the one being filled, to free a file for it.
bool libera_um(TABARQ_CONTEXTO *c, int exceto) {
    // Takes the lowest-numbered open slot, not the oldest, and reports no close failure.
    for (int i = 0; i < TABARQ_SLOTS; ++i) {
        if (i != exceto && c->slots[i].aberto != 0) {
            fecha_slot(c->slots[i]);
            return true;
        }
    }
    // False when no other slot is open, so an EMFILE retry cannot loop without freeing anything.
    return false;
}

// Opens the table's file in the given slot and records its record count; tries up to
// kTentativasAbertura times and returns 0, TABARQ_ERRO_ABERTURA or TABARQ_ERRO_POSICAO.
int abre_arquivo(TABARQ_CONTEXTO *c, const char *operacao, int indice, int tabela, uint32_t registro, int tamanho) {
    TABARQ_SLOT &slot = c->slots[indice];
    const std::string nome = tabarq::nome_arquivo(c, tabela, tamanho);
    for (int tentativa = 0; tentativa < kTentativasAbertura; ++tentativa) {
        // Opened "r+b" so the file is never truncated and both reads and writes go through one
        // stream.
        FILE *f = std::fopen(nome.c_str(), "r+b");
        if (f == nullptr) {
            int erro = errno;
            if (erro == ENOENT) {
                // "x": a file that appeared meanwhile is opened, never emptied.
                FILE *novo = std::fopen(nome.c_str(), "w+bx");
                if (novo != nullptr) {
                    std::fclose(novo);
                    tabarq::notifica(c, tabela, "arquivo criado");
                    // The new file is closed and opened again with "r+b" on the next attempt.
                    continue;
                }
                erro = errno;
                // Another process created the file between the two fopen calls, so the next
                // attempt just opens it.
                if (erro == EEXIST) continue;
            }
            // Permission errors are reported and retried, since they may clear before the attempts
            // run out.
            if (erro == EACCES) {
                tabarq::falha(c, operacao, tabela, registro, "em fopen,errno=%d[%s]", erro, std::strerror(erro));
                continue;
            }
            if (erro == EMFILE && libera_um(c, indice)) continue;
            tabarq::falha(c, operacao, tabela, registro, "em fopen,errno=%d[%s]", erro, std::strerror(erro));
            return TABARQ_ERRO_ABERTURA;
        }
        // Seeking to the end gives the file size, from which the record count is taken.
        if (fseeko(f, 0, SEEK_END) != 0) {
            std::fclose(f);
            tabarq::falha(c, operacao, tabela, registro, "ao posicionar(%d),errno=%d[%s]", -1, errno,
                          std::strerror(errno));
            return TABARQ_ERRO_POSICAO;
        }
        const uint64_t bytes = static_cast<uint64_t>(ftello(f));
        // Integer division drops a trailing partial record: 100 bytes with tamanho 30 give 3
        // records, and the last 10 bytes are never read.
        const uint64_t registros = bytes / static_cast<uint64_t>(tamanho);
        slot.tabela = tabela;
        slot.tamanho = tamanho;
        slot.arquivo = f;
        slot.aberto = 1;
        // Clamped because the slot keeps the count in an int32_t.
        slot.registros = registros > INT32_MAX ? INT32_MAX : static_cast<int32_t>(registros);
        return 0;
    }
    tabarq::falha(c, operacao, tabela, registro, "atingiu limite de tentativas");
    return TABARQ_ERRO_ABERTURA;
}

// The open slot of the table and size, or a slot opened for it; -1 with *resultado on failure.
int pega_slot(TABARQ_CONTEXTO *c, const char *operacao, int tabela, uint32_t registro, int tamanho, int *resultado) {
    // A slot of the same table but another size is reported and left open, not reused, so one
    // table may hold two slots with different sizes.
    for (int i = 0; i < TABARQ_SLOTS; ++i) {
        const TABARQ_SLOT &slot = c->slots[i];
        if (slot.aberto == 0 || slot.tabela != tabela) continue;
        if (slot.tamanho == tamanho) return i;
        tabarq::notifica(c, tabela, "%s(\"%s\",\"%s\"):p%d=%d;%db (!= %d!)", "agrup_aloca",
                         tabarq::prefixo(c).c_str(), tabarq::sufixo(c).c_str(), i, tabela, slot.tamanho, tamanho);
    }
    int indice = -1;
    for (int i = 0; i < TABARQ_SLOTS && indice < 0; ++i) {
        if (c->slots[i].aberto == 0) indice = i;
    }
    if (indice >= 0) {
        if (c->detalhe > 9) tabarq::notifica(c, tabela, "ocupando [%d] com %d;%db", indice, tabela, tamanho);
    } else {
        // An out-of-range ultimo_tomado falls back to 0; with a zeroed context the first slot
        // taken over is 1, then 2 and so on, wrapping 7 to 0.
        const int ultimo = c->ultimo_tomado >= 0 && c->ultimo_tomado < TABARQ_SLOTS ? c->ultimo_tomado : 0;
        indice = (ultimo + 1) % TABARQ_SLOTS;
        c->ultimo_tomado = indice;
        fecha_slot(c->slots[indice]);
        if (c->detalhe > 9) tabarq::notifica(c, tabela, "liberando para %d;%db", tabela, tamanho);
    }
    *resultado = abre_arquivo(c, operacao, indice, tabela, registro, tamanho);
    // On failure the slot stays closed, since abre_arquivo sets it open only on success.
    return *resultado == 0 ? indice : -1;
}

off_t posicao(uint32_t registro, int tamanho) {
    // Multiplies in 64 bits: record 100000000 of 64 bytes lies at byte 6400000000, past what 32
    // bits hold.
    return static_cast<off_t>(static_cast<uint64_t>(registro) * static_cast<uint64_t>(tamanho));
}

int le_uma_vez(TABARQ_CONTEXTO *c, int tabela, uint32_t registro, void *buffer, int tamanho) {
    int resultado = 0;
    const int i = pega_slot(c, "le", tabela, registro, tamanho, &resultado);
    if (i < 0) return resultado;
    TABARQ_SLOT &slot = c->slots[i];
    // The count is the one taken when the slot was opened or last extended by this context, so
    // records appended by others since then read as beyond the end.
    if (slot.registros < 0 || registro >= static_cast<uint32_t>(slot.registros)) return TABARQ_ALEM_DO_FIM;
    if (fseeko(slot.arquivo, posicao(registro, tamanho), SEEK_SET) != 0) {
        tabarq::falha(c, "le", tabela, registro, "ao posicionar(%u),errno=%d[%s]", static_cast<unsigned>(registro),
                      errno, std::strerror(errno));
        return TABARQ_ERRO_POSICAO;
    }
    // A short or failed fread is reported as TABARQ_ERRO_ABERTURA, not TABARQ_ERRO_LEITURA_CURTA.
    if (std::fread(buffer, static_cast<size_t>(tamanho), 1, slot.arquivo) != 1) {
        tabarq::falha(c, "le", tabela, registro, "ao ler(%u),errno=%d[%s]", static_cast<unsigned>(registro), errno,
                      std::strerror(errno));
        return TABARQ_ERRO_ABERTURA;
    }
    return 0;
}

int grava_uma_vez(TABARQ_CONTEXTO *c, int tabela, uint32_t registro, const void *dados, int tamanho) {
    int resultado = 0;
    const int i = pega_slot(c, "grava", tabela, registro, tamanho, &resultado);
    if (i < 0) return resultado;
    TABARQ_SLOT &slot = c->slots[i];
    // Writing record 5 with 3 records in the file first writes zero records 3 and 4, counting each
    // one as it lands so a failure midway leaves the count true.
    const uint32_t antes = slot.registros < 0 ? 0 : static_cast<uint32_t>(slot.registros);
    if (registro > antes) {
        if (fseeko(slot.arquivo, posicao(antes, tamanho), SEEK_SET) != 0) {
            tabarq::falha(c, "grava", tabela, registro, "ao posic.p/filler(%u),errno=%d[%s]",
                          static_cast<unsigned>(antes), errno, std::strerror(errno));
            // Every failure after the slot is taken closes it, so the next call reopens the file
            // and recounts its records.
            fecha_slot(slot);
            return TABARQ_ERRO_POSICAO;
        }
        for (uint32_t r = antes; r < registro; ++r) {
            if (!tabarq::escreve_zeros(slot.arquivo, static_cast<uint64_t>(tamanho))) {
                tabarq::falha(c, "grava", tabela, registro, "ao escrever filler,errno=%d[%s]", errno,
                              std::strerror(errno));
                fecha_slot(slot);
                return TABARQ_ERRO_ESCRITA;
            }
            slot.registros = static_cast<int32_t>(r + 1);
        }
    }
    if (fseeko(slot.arquivo, posicao(registro, tamanho), SEEK_SET) != 0) {
        tabarq::falha(c, "grava", tabela, registro, "ao posicionar(%u),errno=%d[%s]", static_cast<unsigned>(registro),
                      errno, std::strerror(errno));
        fecha_slot(slot);
        return TABARQ_ERRO_POSICAO;
    }
    if (std::fwrite(dados, static_cast<size_t>(tamanho), 1, slot.arquivo) != 1) {
        tabarq::falha(c, "grava", tabela, registro, "ao escrever,errno=%d[%s]", errno, std::strerror(errno));
        fecha_slot(slot);
        return TABARQ_ERRO_ABERTURA;
    }
    // Appending or filling a gap closes the file, which both flushes it and makes the next open
    // recount the records from its size.
    const bool estendeu = registro >= antes;
    // At INT32_MAX or above the count is not raised; it is recounted, clamped, on the next open
    // anyway.
    if (estendeu && registro < INT32_MAX) slot.registros = static_cast<int32_t>(registro + 1);
    if (estendeu || (c->flags & TABARQ_FL_FECHA_SEMPRE) != 0) {
        return fecha_slot(slot);
    }
    // Only overwrites of an existing record that stay open reach the flush.
    if ((c->flags & TABARQ_FL_SO_FFLUSH) != 0) {
        if (std::fflush(slot.arquivo) != 0) {
            tabarq::falha(c, "grava", tabela, registro, "em fflush,errno=%d[%s]", errno, std::strerror(errno));
            return TABARQ_ERRO_FLUSH;
        }
    } else if (MvtFlushEmArquivo(slot.arquivo) != 0) {
        tabarq::falha(c, "grava", tabela, registro, "no flush,errno=%d[%s]", errno, std::strerror(errno));
        return TABARQ_ERRO_FLUSH;
    }
    return 0;
}

// A write read back and compared, up to three times.
int grava_verificando(TABARQ_CONTEXTO *c, int tabela, uint32_t registro, const void *dados, int tamanho) {
    // The read-back buffer is freed by unique_ptr on every return.
    std::unique_ptr<unsigned char, decltype(&std::free)> relido(
        static_cast<unsigned char *>(std::malloc(static_cast<size_t>(tamanho))), &std::free);
    if (!relido) return TABARQ_ERRO_MEMORIA;
    for (int passe = 1; passe <= kPassesVerificacao; ++passe) {
        const int resultado = grava_uma_vez(c, tabela, registro, dados, tamanho);
        if (resultado != 0) return resultado;
        if (le_uma_vez(c, tabela, registro, relido.get(), tamanho) != 0) {
            tabarq::falha(c, "grava", tabela, registro, "ao reler para comparar");
            // A failed read-back is reported but the write, already done, still counts as a
            // success.
            return 0;
        }
        if (std::memcmp(relido.get(), dados, static_cast<size_t>(tamanho)) == 0) return 0;
        tabarq::falha(c, "grava", tabela, registro, "na comparacao[%d/%d]", passe, kPassesVerificacao);
        // Closing all slots makes the next pass reopen the file, so the comparison reads the disk
        // again rather than stdio's buffer.
        tabarq::slot_fecha_todos(c);
    }
    return TABARQ_ERRO_ESCRITA;
}

int grava_passo(TABARQ_CONTEXTO *c, int tabela, uint32_t registro, const void *dados, int tamanho) {
    // With TABARQ_FL_VERIFICA and the outer retry, a record may be written up to six times.
    if ((c->flags & TABARQ_FL_VERIFICA) != 0) return grava_verificando(c, tabela, registro, dados, tamanho);
    return grava_uma_vez(c, tabela, registro, dados, tamanho);
}

// A failure closes every slot and the step is done once more.
template <typename Passo>
int de_novo_se_falhar(TABARQ_CONTEXTO *c, const char *operacao, int tabela, uint32_t registro, Passo passo) {
    // TABARQ_ALEM_DO_FIM is an answer, not a failure, so it is returned without a retry.
    int resultado = passo();
    if (resultado == 0 || resultado == TABARQ_ALEM_DO_FIM) return resultado;
    tabarq::falha(c, operacao, tabela, registro, "de novo(%u)=%d", static_cast<unsigned>(registro), resultado);
    // Every slot is closed before the one retry, dropping any stream that may have gone bad.
    tabarq::slot_fecha_todos(c);
    resultado = passo();
    if (resultado != 0 && resultado != TABARQ_ALEM_DO_FIM) {
        tabarq::falha(c, operacao, tabela, registro, "retentou(%u)=%d", static_cast<unsigned>(registro), resultado);
    }
    return resultado;
}

}  // namespace

namespace tabarq {

int slot_le(TABARQ_CONTEXTO *c, int tabela, uint32_t registro, void *buffer, int tamanho) {
    return de_novo_se_falhar(c, "le", tabela, registro,
                             [&] { return le_uma_vez(c, tabela, registro, buffer, tamanho); });
}

int slot_grava(TABARQ_CONTEXTO *c, int tabela, uint32_t registro, const void *dados, int tamanho) {
    return de_novo_se_falhar(c, "grava", tabela, registro,
                             [&] { return grava_passo(c, tabela, registro, dados, tamanho); });
}

int slot_fecha_tabela(TABARQ_CONTEXTO *c, int tabela, int tamanho) {
    int resultado = 0;
    for (TABARQ_SLOT &slot : c->slots) {
        // A tamanho of 0 or less closes the table's slots of every size.
        if (slot.aberto != 0 && slot.tabela == tabela && (tamanho <= 0 || slot.tamanho == tamanho)) {
            // Keeps closing the remaining slots after a failure and reports only that one failed.
            if (fecha_slot(slot) != 0) resultado = TABARQ_ERRO_FECHA;
        }
    }
    return resultado;
}

int slot_fecha_todos(TABARQ_CONTEXTO *c) {
    int resultado = 0;
    for (TABARQ_SLOT &slot : c->slots) {
        // fecha_slot on a closed slot does nothing, so all eight can be passed through
        // unconditionally.
        if (fecha_slot(slot) != 0) resultado = TABARQ_ERRO_FECHA;
    }
    return resultado;
}

}  // namespace tabarq
