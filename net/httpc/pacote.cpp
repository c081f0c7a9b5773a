// The client certificate bundle: seal and scramble on writing, check, unscramble and split on reading.
#include "pacote.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace pvurl {
namespace {

constexpr char kMagico[4] = {'Z', 'C', 'P', '1'};

// MD5 of the pieces given one after the other.
struct Pedaco {
    const void *dados;
    size_t n;
};

// The && chain skips later steps once one fails. The context is freed on every path, and a digest
// of any length other than kElo counts as failure.
bool md5(std::initializer_list<Pedaco> pedacos, uint8_t saida[kElo]) {
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    if (ctx == nullptr) return false;
    bool ok = EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) == 1;
    for (const Pedaco &p : pedacos) ok = ok && EVP_DigestUpdate(ctx, p.dados, p.n) == 1;
    unsigned int n = 0;
    ok = ok && EVP_DigestFinal_ex(ctx, saida, &n) == 1 && n == kElo;
    EVP_MD_CTX_free(ctx);
    return ok;
}

// XOR of the record with its key stream, in place; false when MD5 fails.
bool embaralha(uint8_t *registro, size_t n, const uint8_t *sal) {
    uint8_t fluxo[kElo];
    for (size_t i = 0; i < n; ++i) {
        // A fresh 16-byte key block begins every kElo bytes, with counter i / 16 written
        // little-endian into the hash. For example, byte 37 uses counter 2 and key byte 5. XOR
        // makes the same call undo itself.
        if (i % kElo == 0) {
            const uint32_t contador = static_cast<uint32_t>(i / kElo);
            const uint8_t c[4] = {static_cast<uint8_t>(contador), static_cast<uint8_t>(contador >> 8),
                                  static_cast<uint8_t>(contador >> 16), static_cast<uint8_t>(contador >> 24)};
            if (!md5({{sal, 16}, {kMagico, sizeof kMagico}, {c, sizeof c}}, fluxo)) return false;
        }
        registro[i] ^= fluxo[i % kElo];
    }
    // Volatile writes keep the wipe of the key stream from being dropped.
    volatile uint8_t *v = fluxo;
    for (size_t i = 0; i < kElo; ++i) v[i] = 0;
    return true;
}

size_t blocos(size_t n) { return (n + kBlocoPacote - 1) / kBlocoPacote; }

// For example, n = 40 gives 2 blocks, so 24 + 40 + 2 * 16 + 16 = 112 bytes.
size_t tamanho_arquivo(size_t n) { return kCabecalhoPacote + n + kElo * blocos(n) + kElo; }

void zera(void *p, size_t n) {
    volatile uint8_t *v = static_cast<uint8_t *>(p);
    for (size_t i = 0; i < n; ++i) v[i] = 0;
}

// The file's bytes, zeroed before they are freed.
struct BufferArquivo {
    // malloc may yield null; le_pacote checks this before reading.
    uint8_t *dados = static_cast<uint8_t *>(std::malloc(kMaxArquivoPacote));
    ~BufferArquivo() {
        if (dados != nullptr) zera(dados, kMaxArquivoPacote);
        std::free(dados);
    }
};

}  // namespace

RegistroPacote::~RegistroPacote() {
    // The whole 1024-byte buffer is wiped, not just the decoded length.
    if (dados_ != nullptr) zera(dados_, kMaxRegistroPacote);
    std::free(dados_);
}

bool RegistroPacote::aloca() {
    // Allocated and zeroed once; a later decode into the same record reuses the buffer.
    if (dados_ == nullptr) dados_ = static_cast<uint8_t *>(std::calloc(1, kMaxRegistroPacote));
    return dados_ != nullptr;
}

void RegistroPacote::divide(size_t tamanho) {
    tamanho_ = tamanho;
    n_campos_ = 0;
    size_t inicio = 0;
    // Each zero byte ends a text that starts just after the previous zero. For example, "a\0bc\0"
    // gives "a" and "bc". At most four texts are taken.
    for (size_t i = 0; i < tamanho && n_campos_ < kCamposPacote; ++i) {
        if (dados_[i] == 0) {
            campo_[n_campos_++] = reinterpret_cast<const char *>(dados_ + inicio);
            inicio = i + 1;
        }
    }
}

int decodifica_pacote(const uint8_t *dados, size_t n, RegistroPacote *r) {
    if (n < kCabecalhoPacote || std::memcmp(dados, kMagico, sizeof kMagico) != 0) return kPacoteSelo;
    // The length is little-endian: bytes 0x28, 0x00 give 40.
    const size_t tamanho = static_cast<size_t>(dados[4]) | static_cast<size_t>(dados[5]) << 8;
    if (tamanho == 0 || tamanho > kMaxRegistroPacote || dados[6] != 0 || dados[7] != 0) return kPacoteSelo;
    // The size must match exactly, so trailing or missing bytes refuse the file.
    if (n != tamanho_arquivo(tamanho)) return kPacoteSelo;
    if (!r->aloca()) return kPacoteMemoria;

    uint8_t elo[kElo];
    uint8_t esperado[kElo];
    if (!md5({{dados, kCabecalhoPacote}}, elo)) return kPacoteSelo;
    const uint8_t *p = dados + kCabecalhoPacote;
    uint8_t *registro = r->dados();
    for (size_t feito = 0; feito < tamanho;) {
        const size_t bloco = tamanho - feito < kBlocoPacote ? tamanho - feito : kBlocoPacote;
        // Each block's stored link must equal the recomputed one. That link then chains into the
        // next block.
        if (!md5({{elo, kElo}, {p, bloco}}, esperado) || std::memcmp(esperado, p + bloco, kElo) != 0) {
            return kPacoteSelo;
        }
        std::memcpy(registro + feito, p, bloco);
        std::memcpy(elo, esperado, kElo);
        p += bloco + kElo;
        feito += bloco;
    }
    // The salt is header bytes 8 to 23. The blocks are unscrambled in place, after they were
    // copied out.
    if (!embaralha(registro, tamanho, dados + 8)) return kPacoteSelo;
    // The seal covers the plain record, so a wrong salt or changed bytes fail here. The plaintext
    // is wiped before refusing.
    if (!md5({{elo, kElo}, {registro, tamanho}, {dados, kCabecalhoPacote}}, esperado) ||
        std::memcmp(esperado, p, kElo) != 0) {
        zera(registro, tamanho);
        return kPacoteSelo;
    }

    // Only reached with a valid seal, so codes 57 and 58 describe the record's contents. A last
    // byte that is not zero would leave the final text unterminated.
    if (registro[tamanho - 1] != 0) return kPacoteFim;
    size_t textos = 0;
    for (size_t i = 0; i < tamanho; ++i) textos += registro[i] == 0;
    // More than four zero bytes is refused rather than cut short.
    if (textos > kCamposPacote) return kPacoteCampos;
    r->divide(tamanho);
    return kPacoteOk;
}

int le_pacote(const char *caminho, RegistroPacote *r) {
    if (caminho == nullptr) return kPacoteAbrir;
    FILE *f = std::fopen(caminho, "rb");
    if (f == nullptr) return kPacoteAbrir;
    BufferArquivo buffer;
    if (buffer.dados == nullptr) {
        std::fclose(f);
        return kPacoteMemoria;
    }
    size_t n = 0;
    int rc = kPacoteOk;
    // Bytes are read one at a time. A file longer than 4096 bytes gives 62, and a read error gives
    // 61.
    for (;;) {
        const int c = std::fgetc(f);
        if (c == EOF) {
            if (std::ferror(f)) rc = kPacoteLer;
            break;
        }
        if (n == kMaxArquivoPacote) {
            rc = kPacoteGrande;
            break;
        }
        buffer.dados[n++] = static_cast<uint8_t>(c);
    }
    std::fclose(f);
    if (rc != kPacoteOk) return rc;
    return decodifica_pacote(buffer.dados, n, r);
}

int confere_validade(const RegistroPacote &r, time_t agora) {
    // Text 1 is the expiry in seconds. strtoll reads a non-numeric text as 0, which counts as
    // expired for any later moment.
    const char *validade = r.campo(1);
    if (validade == nullptr) return kPacoteSemValidade;
    if (*validade == '\0') return kPacoteOk;
    const long long ate = std::strtoll(validade, nullptr, 10);
    return ate < static_cast<long long>(agora) ? kPacoteVencido : kPacoteOk;
}

std::vector<uint8_t> monta_registro(const std::vector<std::string> &textos) {
    std::vector<uint8_t> registro;
    for (const std::string &t : textos) {
        registro.insert(registro.end(), t.begin(), t.end());
        registro.push_back(0);
    }
    return registro;
}

bool sela_pacote(const std::vector<uint8_t> &registro, const uint8_t sal[16], std::vector<uint8_t> *saida) {
    const size_t n = registro.size();
    if (n == 0 || n > kMaxRegistroPacote) return false;
    std::vector<uint8_t> &out = *saida;
    // The header starts zeroed, so bytes 6 and 7 stay zero as the reader requires.
    out.assign(kCabecalhoPacote, 0);
    std::memcpy(out.data(), kMagico, sizeof kMagico);
    out[4] = static_cast<uint8_t>(n);
    out[5] = static_cast<uint8_t>(n >> 8);
    std::memcpy(out.data() + 8, sal, 16);

    // The caller's record stays plain for the final seal.
    std::vector<uint8_t> embaralhado(registro);
    if (!embaralha(embaralhado.data(), n, sal)) return false;
    uint8_t elo[kElo];
    if (!md5({{out.data(), kCabecalhoPacote}}, elo)) return false;
    for (size_t feito = 0; feito < n;) {
        const size_t bloco = n - feito < kBlocoPacote ? n - feito : kBlocoPacote;
        const uint8_t *b = embaralhado.data() + feito;
        if (!md5({{elo, kElo}, {b, bloco}}, elo)) return false;
        out.insert(out.end(), b, b + bloco);
        out.insert(out.end(), elo, elo + kElo);
        feito += bloco;
    }
    uint8_t selo[kElo];
    // The seal hashes the plain record, as decodifica_pacote checks it after unscrambling.
    if (!md5({{elo, kElo}, {registro.data(), n}, {out.data(), kCabecalhoPacote}}, selo)) return false;
    out.insert(out.end(), selo, selo + kElo);
    return true;
}

}  // namespace pvurl
