// Control records: a block of memory saved to and read back from its numbered ".NVL" file.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pvalloc.h"
#include "pvdict.h"
#include "pvfiles.h"
#include "pvnvstate.h"

// nome_arquivo takes at most 8 characters of the prefix (4 of the suffix), so with the 3 digits
// the longest name is 15 characters and fits NVCTRL_TAM_NOME with its terminating zero.
char NVCTRL_prefixo[9] = "MEM";
char NVCTRL_sufixo[5] = ".NVL";
// Null until the application installs a function; avisa then falls back to NVCTRL_notifica.
NVCTRL_PFUNC_NOTIFICA NVCTRL_pf_notifica = nullptr;

void NVCTRL_notifica(NVCTRL *, int) {}

namespace {

// Both bits set: the default writes without O_DSYNC and skips both forced flushes.
constexpr int kOpcoesPadrao = 3;
constexpr int kSemEscritaSincrona = 0x01;
constexpr int kSemFlush = 0x02;
constexpr uint32_t kMagico = NVCTRL_MAGICO;

int opcoes() {
    // The flag is set before the file is tried, so a missing "NVCTRL0.CFG", an absent key or a
    // failed dictionary leaves 3 for the whole process and is never retried. The text goes through
    // strtol base 10, so "opcoes=1" gives 1: bit 0 set drops O_DSYNC, bit 1 clear keeps the flush.
    // Text with no digits gives 0, which turns both on.
    static bool lidas = false;
    static int valor = kOpcoesPadrao;
    if (!lidas) {
        lidas = true;
        if (ZDIC *d = ZDIC_constroi()) {
            if (ZDIC_le_de_arquivo(d, "NVCTRL0.CFG") > 0) {
                if (const char *texto = ZDIC_recupera(d, "opcoes")) valor = static_cast<int>(std::strtol(texto, nullptr, 10));
            }
            ZDIC_destroi(d);
        }
    }
    return valor;
}

void avisa(NVCTRL *registro, int evento) {
    if (NVCTRL_pf_notifica != nullptr) {
        NVCTRL_pf_notifica(registro, evento);
    } else {
        NVCTRL_notifica(registro, evento);
    }
}

std::string nome_arquivo(const NVCTRL *registro) {
    char nome[NVCTRL_TAM_NOME];
    // arquivo is 8-bit, so % 1000 never changes it; %03d pads it, so prefix "MEM" and file 2 give
    // "MEM002.NVL".
    std::snprintf(nome, sizeof nome, "%.*s%03d%.*s", static_cast<int>(strnlen(NVCTRL_prefixo, 8)), NVCTRL_prefixo,
                  registro->arquivo % 1000, static_cast<int>(strnlen(NVCTRL_sufixo, 4)), NVCTRL_sufixo);
    return nome;
}

uint32_t soma(const uint8_t *bloco, size_t n) {
    uint32_t total = 0;
    // The sum is unsigned and wraps modulo 2^32; bytes count as 0 to 255, so a byte 0xC8 adds 200,
    // never -56.
    for (size_t i = 0; i < n; ++i) total += bloco[i];
    return total;
}

// Little-endian: poe_16 with 300 stores 0x2C then 0x01, and tira_16 rebuilds 300 from them.
void poe_16(uint8_t *p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void poe_32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t tira_16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t tira_32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// The bytes moved before the end or a failure; -1 when a failure came before any byte.
ssize_t le_tudo(int fd, void *destino, size_t n) {
    size_t feitos = 0;
    while (feitos < n) {
        const ssize_t r = read(fd, static_cast<char *>(destino) + feitos, n - feitos);
        // An interrupted call is retried rather than reported.
        if (r < 0 && errno == EINTR) continue;
        // A failure after some bytes returns the count so far, which evento_de then reports as
        // short rather than as a failure.
        if (r < 0) return feitos > 0 ? static_cast<ssize_t>(feitos) : -1;
        // End of file ends the loop with fewer than n bytes.
        if (r == 0) break;
        feitos += static_cast<size_t>(r);
    }
    return static_cast<ssize_t>(feitos);
}

ssize_t escreve_tudo(int fd, const void *origem, size_t n) {
    size_t feitos = 0;
    while (feitos < n) {
        const ssize_t r = write(fd, static_cast<const char *>(origem) + feitos, n - feitos);
        if (r < 0 && errno == EINTR) continue;
        // A write that returns 0 counts as a failure, so the loop cannot spin without progress.
        if (r <= 0) return feitos > 0 ? static_cast<ssize_t>(feitos) : -1;
        feitos += static_cast<size_t>(r);
    }
    return static_cast<ssize_t>(feitos);
}

// The event of a failed or short transfer, or 0 when all of it went.
int evento_de(ssize_t feitos, size_t n, int evento_falha, int evento_curto) {
    if (feitos < 0) return evento_falha;
    // E.g. 5 of 12 header bytes give evento_curto; -1 gives evento_falha.
    return static_cast<size_t>(feitos) < n ? evento_curto : 0;
}

int falha_leitura(NVCTRL *registro, int fd, int evento, int resultado) {
    // fd is -1 when the open itself failed.
    if (fd >= 0) close(fd);
    // Zeroing the whole block means a partial read never leaves a mix of file bytes and old
    // contents; the changed bit makes the next NVCTRL_salva_se_alterado write a fresh file.
    std::memset(registro->bloco, 0, registro->tamanho);
    registro->flags |= NVCTRL_ALTERADO;
    avisa(registro, evento);
    return resultado;
}

bool cabecalho_confere(const NVCTRL *registro, const uint8_t *cabecalho) {
    // Bytes 0 to 3 hold the magic, 4 and 5 the size, 6 the file number; byte 7 is not checked, and
    // bytes 8 to 11 are left to evento_checksum.
    return tira_32(cabecalho) == kMagico && tira_16(cabecalho + 4) == registro->tamanho &&
           cabecalho[6] == registro->arquivo;
}

int evento_checksum(const NVCTRL *registro, const uint8_t *cabecalho) {
    const uint32_t guardada = tira_32(cabecalho + 8);
    // Without the checksum flag the stored sum must be 0; any other value is reported rather than
    // ignored.
    if ((registro->flags & NVCTRL_CHECKSUM) == 0) return guardada != 0 ? NVCTRL_EV_CHECKSUM_INESPERADO : 0;
    // The sum is taken over the block as just read, so the block must be read in full before this.
    return soma(static_cast<const uint8_t *>(registro->bloco), registro->tamanho) != guardada
               ? NVCTRL_EV_CHECKSUM_DIFERE
               : 0;
}

// The directory entry of a renamed file reaches the disk with the directory.
void forca_pasta(const std::string &nome) {
    const size_t barra = nome.rfind('/');
    // The slash is kept, so "d/MEM002.NVL" gives "d/", and a name without a slash gives ".".
    const std::string pasta = barra == std::string::npos ? "." : nome.substr(0, barra + 1);
    const int fd = open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A directory that cannot be opened is skipped silently, and the flush's result is not
    // checked: the file is already in place by then.
    if (fd < 0) return;
    MvtFlushEmHandle(fd);
    close(fd);
}

// Writes header and block into a temporary file beside the final one: 0 or the event of the failure.
int escreve_temporario(const NVCTRL *registro, const std::string &temporario, int opcoes_gravacao) {
    // O_TRUNC lets a temporary left by an earlier interrupted save be overwritten.
    int abertura = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    if ((opcoes_gravacao & kSemEscritaSincrona) == 0) abertura |= O_DSYNC;
    // The mode is further reduced by the process's umask.
    const int fd = open(temporario.c_str(), abertura, 0777);
    if (fd < 0) return NVCTRL_EV_ABRE_ESCRITA;
    const auto *bloco = static_cast<const uint8_t *>(registro->bloco);
    // Zero-initialised so the unchecked byte 7 is always written as 0.
    uint8_t cabecalho[NVCTRL_TAM_CABECALHO] = {};
    poe_32(cabecalho, kMagico);
    poe_16(cabecalho + 4, registro->tamanho);
    cabecalho[6] = registro->arquivo;
    // Without the flag 0 is stored, which is what evento_checksum requires on reading.
    poe_32(cabecalho + 8, (registro->flags & NVCTRL_CHECKSUM) != 0 ? soma(bloco, registro->tamanho) : 0);
    int evento = evento_de(escreve_tudo(fd, cabecalho, sizeof cabecalho), sizeof cabecalho,
                           NVCTRL_EV_GRAVA_CABECALHO, NVCTRL_EV_CABECALHO_GRAVADO_CURTO);
    if (evento == 0) {
        evento = evento_de(escreve_tudo(fd, bloco, registro->tamanho), registro->tamanho, NVCTRL_EV_GRAVA_BLOCO,
                           NVCTRL_EV_BLOCO_GRAVADO_CURTO);
    }
    // The flush runs before close so that its failure can still be reported.
    if (evento == 0 && (opcoes_gravacao & kSemFlush) == 0 && MvtFlushEmHandle(fd) != 0) {
        evento = NVCTRL_EV_GRAVA_BLOCO;
    }
    // A close error counts as a write failure only when nothing failed earlier, so the first event
    // is the one reported.
    if (close(fd) != 0 && evento == 0) evento = NVCTRL_EV_GRAVA_BLOCO;
    return evento;
}

}  // namespace

void *NVCTRL_aponta(NVCTRL *registro) {
    if (registro == nullptr) return nullptr;
    // An existing block is used whatever the flags say.
    if (registro->bloco != nullptr) return registro->bloco;
    if ((registro->flags & NVCTRL_ALOCA) == 0 || registro->tamanho == 0) return nullptr;
    // ZALLOC_alocou returns 0 on failure; on success the new address is in registro->bloco.
    if (ZALLOC_alocou(&registro->bloco, registro->tamanho) == 0) {
        avisa(registro, NVCTRL_EV_SEM_MEMORIA);
        return nullptr;
    }
    std::memset(registro->bloco, 0, registro->tamanho);
    // A new zeroed block counts as changed, so NVCTRL_salva_se_alterado writes it even before
    // anything is stored in it.
    registro->flags |= NVCTRL_ALTERADO;
    return registro->bloco;
}

int NVCTRL_le(NVCTRL *registro) {
    // NVCTRL_aponta comes after the size test, so a size of 0 never allocates; a null block
    // without NVCTRL_ALOCA returns 0 with no event.
    if (registro == nullptr || registro->tamanho == 0 || NVCTRL_aponta(registro) == nullptr) return 0;
    const std::string nome = nome_arquivo(registro);
    const int fd = open(nome.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return falha_leitura(registro, -1, NVCTRL_EV_ABRE_LEITURA, NVCTRL_ERRO_ABERTURA);
    uint8_t cabecalho[NVCTRL_TAM_CABECALHO];
    int evento = evento_de(le_tudo(fd, cabecalho, sizeof cabecalho), sizeof cabecalho, NVCTRL_EV_LE_CABECALHO,
                           NVCTRL_EV_CABECALHO_CURTO);
    if (evento != 0) return falha_leitura(registro, fd, evento, NVCTRL_ERRO_LEITURA);
    // The header is checked before the block is read, so a file of another size is never read into
    // this block.
    if (!cabecalho_confere(registro, cabecalho)) {
        return falha_leitura(registro, fd, NVCTRL_EV_CABECALHO_DIFERE, NVCTRL_ERRO_CONTEUDO);
    }
    // Exactly tamanho bytes are read; bytes after the block in the file are not looked at.
    evento = evento_de(le_tudo(fd, registro->bloco, registro->tamanho), registro->tamanho, NVCTRL_EV_LE_BLOCO,
                       NVCTRL_EV_BLOCO_CURTO);
    if (evento != 0) return falha_leitura(registro, fd, evento, NVCTRL_ERRO_LEITURA);
    evento = evento_checksum(registro, cabecalho);
    if (evento != 0) return falha_leitura(registro, fd, evento, NVCTRL_ERRO_CONTEUDO);
    close(fd);
    // The cast keeps the mask 8-bit after ~ promotes to int; only the changed bit is cleared,
    // NVCTRL_CHECKSUM and NVCTRL_ALOCA stay.
    registro->flags &= static_cast<uint8_t>(~NVCTRL_ALTERADO);
    return 0;
}

int NVCTRL_grava(NVCTRL *registro) {
    if (registro == nullptr || registro->tamanho == 0 || NVCTRL_aponta(registro) == nullptr) return 0;
    const std::string nome = nome_arquivo(registro);
    // The file is replaced whole: a failure or a crash half-way leaves the last saved block readable.
    const std::string temporario = nome + ".tmp";
    const int opcoes_gravacao = opcoes();
    int evento = escreve_temporario(registro, temporario, opcoes_gravacao);
    // A failed rename is reported like a failed open, giving NVCTRL_ERRO_ABERTURA.
    if (evento == 0 && std::rename(temporario.c_str(), nome.c_str()) != 0) evento = NVCTRL_EV_ABRE_ESCRITA;
    if (evento != 0) {
        // Removes what is left of the temporary; the file saved before stays untouched.
        unlink(temporario.c_str());
        registro->flags |= NVCTRL_ALTERADO;
        avisa(registro, evento);
        return evento == NVCTRL_EV_ABRE_ESCRITA ? NVCTRL_ERRO_ABERTURA : NVCTRL_ERRO_ESCRITA;
    }
    // After the rename, so the directory's new entry reaches the disk too; bit 1 of the options
    // skips it along with the data flush.
    if ((opcoes_gravacao & kSemFlush) == 0) forca_pasta(nome);
    registro->flags &= static_cast<uint8_t>(~NVCTRL_ALTERADO);
    return 0;
}

int NVCTRL_salva_se_alterado(NVCTRL *registro) {
    if (registro == nullptr || (registro->flags & NVCTRL_ALTERADO) == 0) return 0;
    return NVCTRL_grava(registro);
}

int NVCTRL_remove(NVCTRL *registro) {
    if (registro == nullptr) return 0;
    const std::string nome = nome_arquivo(registro);
    // errno is read only when unlink failed; a file that is already gone counts as removed.
    const bool removido = unlink(nome.c_str()) == 0 || errno == ENOENT;
    // The block is zeroed even when the file could not be deleted, but the event is sent only on
    // success.
    if (registro->bloco != nullptr) {
        std::memset(registro->bloco, 0, registro->tamanho);
        registro->flags |= NVCTRL_ALTERADO;
    }
    if (!removido) return NVCTRL_ERRO_ABERTURA;
    avisa(registro, NVCTRL_EV_REMOVIDO);
    return 0;
}

char *NVCTRL_monta_nome(char *nome, const NVCTRL *registro) {
    if (nome == nullptr) return nullptr;
    nome[0] = '\0';
    // snprintf truncates to NVCTRL_TAM_NOME bytes; nome_arquivo's longest result, 15 characters,
    // fits.
    if (registro != nullptr) std::snprintf(nome, NVCTRL_TAM_NOME, "%s", nome_arquivo(registro).c_str());
    return nome;
}

char *NVCTRL_descreve(char *texto, const NVCTRL *registro) {
    if (texto == nullptr) return nullptr;
    texto[0] = '\0';
    if (registro == nullptr) return texto;
    const uint8_t f = registro->flags;
    // %6d right-aligns the size in six columns: flags 0x06 with a null block, size 65535 and file
    // 255 give "MEM255.NVL: 65535b 0x06 cd<NULL>". The longest result, 15+1+6+1+3+2+3+6 = 37
    // characters, fits 48.
    std::snprintf(texto, NVCTRL_TAM_DESCRICAO, "%s:%6db 0x%02X%s%s%s%s", nome_arquivo(registro).c_str(),
                  registro->tamanho, f, (f & NVCTRL_ALTERADO) != 0 ? "+" : " ", (f & NVCTRL_CHECKSUM) != 0 ? "c" : "_",
                  (f & NVCTRL_ALOCA) != 0 ? "d" : "_", registro->bloco == nullptr ? "<NULL>" : "");
    return texto;
}
