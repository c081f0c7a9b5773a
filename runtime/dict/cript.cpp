// Values kept scrambled under keys ending in "_cript".
//
// Stored form: "A" (scramble version 65) followed by standard Base64 of the scrambled bytes. The scrambled
// bytes are a check byte followed by the value's bytes; byte i becomes p[i] ^ k[i] ^ c[i-1], where c[i-1] is
// the previous scrambled byte (the low byte of the seed before the first) and k is an xorshift32 stream
// seeded with FNV-1a-32 of the key name with ASCII letters folded to lower case. The check byte is the low
// byte of FNV-1a-32 over that folded name and the value, so a text scrambled for another key or damaged in
// the file is refused. This only keeps values from standing in clear in a file: anyone with this code can
// read them back. It is not a cipher and protects nothing from someone who can read the file and the code.
#include "pvdict.h"

#include "dict_internal.h"

#include "pvbase64.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kSufixo[] = "_cript";
constexpr size_t kTamSufixo = sizeof kSufixo - 1;
constexpr char kVersao = static_cast<char>(ZDIC_VERSAO_CRIPT);
constexpr uint32_t kFnvBase = 2166136261u;
constexpr uint32_t kFnvPrimo = 16777619u;

uint32_t fnv(uint32_t h, std::string_view texto, bool minusculas) {
    for (const char ch : texto) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (minusculas && c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
        h = (h ^ c) * kFnvPrimo;
    }
    return h;
}

class Embaralhador {
public:
    explicit Embaralhador(std::string_view nome) : estado_(fnv(kFnvBase, nome, true)), nome_(nome) {
        if (estado_ == 0) estado_ = 0x9E3779B9u;
        anterior_ = static_cast<uint8_t>(estado_);
    }

    uint8_t verificador(std::string_view valor) const {
        return static_cast<uint8_t>(fnv(fnv(kFnvBase, nome_, true), valor, false));
    }

    uint8_t embaralha(uint8_t claro) {
        anterior_ = static_cast<uint8_t>(claro ^ proximo() ^ anterior_);
        return anterior_;
    }

    uint8_t desembaralha(uint8_t escuro) {
        const uint8_t claro = static_cast<uint8_t>(escuro ^ proximo() ^ anterior_);
        anterior_ = escuro;
        return claro;
    }

private:
    uint8_t proximo() {
        estado_ ^= estado_ << 13;
        estado_ ^= estado_ >> 17;
        estado_ ^= estado_ << 5;
        return static_cast<uint8_t>(estado_ >> 24);
    }

    uint32_t estado_;
    std::string_view nome_;
    uint8_t anterior_;
};

// A heap buffer wiped before it is freed, for clear texts.
struct Secreto {
    char *p = nullptr;
    size_t n = 0;
    explicit Secreto(size_t tamanho) : p(static_cast<char *>(std::malloc(tamanho))), n(tamanho) {}
    ~Secreto() {
        if (p != nullptr) explicit_bzero(p, n);
        std::free(p);
    }
    Secreto(const Secreto &) = delete;
    Secreto &operator=(const Secreto &) = delete;
};

// The stored key: the normalised caller's key and the suffix, in buf (ZDIC_MAX_CHAVE_CRIPT + 7 bytes).
std::string_view chave_cript(std::string_view nome, char *buf) {
    std::memcpy(buf, nome.data(), nome.size());
    std::memcpy(buf + nome.size(), kSufixo, kTamSufixo + 1);
    return std::string_view(buf, nome.size() + kTamSufixo);
}

// The stored text for valor, or false when it would exceed ZDIC_MAX_TEXTO_CRIPT characters.
bool embaralha(std::string_view nome, std::string_view valor, char (&texto)[ZDIC_MAX_TEXTO_CRIPT + 1]) {
    const size_t n = valor.size() + 1;
    if ((n + 2) / 3 * 4 + 1 > ZDIC_MAX_TEXTO_CRIPT) return false;
    Secreto bytes(n);
    if (bytes.p == nullptr) return false;
    Embaralhador e(nome);
    bytes.p[0] = static_cast<char>(e.embaralha(e.verificador(valor)));
    for (size_t i = 0; i < valor.size(); ++i)
        bytes.p[i + 1] = static_cast<char>(e.embaralha(static_cast<uint8_t>(valor[i])));
    texto[0] = kVersao;
    return ZBASE64_codifica(texto + 1, ZDIC_MAX_TEXTO_CRIPT, bytes.p, static_cast<int>(n), 0) == 0;
}

// The clear value of a stored text as a heap copy, or NULL when the text is not one made for this key.
char *desembaralha(std::string_view nome, const char *texto) {
    if (texto[0] != kVersao) return nullptr;
    const size_t tamanho = (std::strlen(texto) / 4 + 1) * 3 + 1;
    Secreto bytes(tamanho);
    int n = 0;
    if (bytes.p == nullptr || ZBASE64_decodifica(bytes.p, static_cast<int>(tamanho), &n, texto + 1) != 0 || n < 1)
        return nullptr;
    Embaralhador e(nome);
    const uint8_t verificador = e.desembaralha(static_cast<uint8_t>(bytes.p[0]));
    for (int i = 1; i < n; ++i) bytes.p[i - 1] = static_cast<char>(e.desembaralha(static_cast<uint8_t>(bytes.p[i])));
    bytes.p[n - 1] = '\0';
    const std::string_view valor(bytes.p, static_cast<size_t>(n - 1));
    if (valor.size() != std::strlen(bytes.p) || e.verificador(valor) != verificador) return nullptr;
    return pvdict::copia(valor);
}

}  // namespace

int ZDIC_cript_guarda(ZDIC *d, const char *chave, const char *valor) {
    if (d == nullptr || chave == nullptr) return 0;
    const std::string_view nome = pvdict::chave_normal(d, chave);
    if (nome.size() > ZDIC_MAX_CHAVE_CRIPT || d->versao_cript != ZDIC_VERSAO_CRIPT) return 0;
    char buf[ZDIC_MAX_CHAVE_CRIPT + kTamSufixo + 1];
    const std::string_view chave_guardada = chave_cript(nome, buf);
    if (valor == nullptr) {
        ZDIC_remove(d, buf);
        return 1;
    }
    char texto[ZDIC_MAX_TEXTO_CRIPT + 1];
    if (!embaralha(nome, valor, texto)) return 0;
    return pvdict::guarda(d, chave_guardada, texto);
}

const char *ZDIC_cript_recupera(ZDIC *d, const char *chave) {
    if (d == nullptr || chave == nullptr) return nullptr;
    const std::string_view nome = pvdict::chave_normal(d, chave);
    if (nome.size() > ZDIC_MAX_CHAVE_CRIPT) return ZDIC_recupera(d, chave);
    char buf[ZDIC_MAX_CHAVE_CRIPT + kTamSufixo + 1];
    ZDIC_ITEM *item = pvdict::procura(d, chave_cript(nome, buf));
    if (item == nullptr) return ZDIC_recupera(d, chave);
    pvdict::libera(d, item->decript, true);
    item->decript = desembaralha(nome, item->valor);
    return item->decript;
}

int ZDIC_cript_remove(ZDIC *d, const char *chave) {
    if (d == nullptr || chave == nullptr) return 0;
    const std::string_view nome = pvdict::chave_normal(d, chave);
    if (nome.size() > ZDIC_MAX_CHAVE_CRIPT) return 0;
    char buf[ZDIC_MAX_CHAVE_CRIPT + kTamSufixo + 1];
    chave_cript(nome, buf);
    return ZDIC_remove(d, buf);
}

int ZDIC_mudou_criptografia(ZDIC *d, int versao, const char *texto) {
    if (d == nullptr || versao != ZDIC_VERSAO_CRIPT) return 0;
    char *copia = nullptr;
    if (texto != nullptr && (copia = pvdict::copia(texto)) == nullptr) return 0;
    std::free(d->texto_cript);
    d->texto_cript = copia;
    d->versao_cript = versao;
    return 1;
}
