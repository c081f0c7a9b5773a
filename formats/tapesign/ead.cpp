// Signing detail-tape files: the content copied (or only digested), then an "EAD" line with an RSA value of
// its MD5 digest, either a PKCS#1 v1.5 signature or a raw 128-byte block enciphered without padding.
#include "pvtapesign.h"

#include "tapesign_internal.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace pvtapesign {
namespace {

// A raw block is exactly 128 bytes, the size that pvcripto::tamanho reports for a 1024-bit key.
// bloco_cru refuses any key of another size with ZRFD_VALOR, so a 2048-bit key can be used only
// with ZRFD_FLAG_ASSINATURA.
constexpr size_t kBlocoCru = 128;

// Maps each outcome of pvassina::copia one for one to its public result code. The return after the
// switch covers a value outside the enum, which is reported as a read failure.
int codigo_copia(pvassina::Copia falha) {
    switch (falha) {
    case pvassina::Copia::ok: return ZRFD_OK;
    case pvassina::Copia::digest_inicio: return ZRFD_MD5_INICIO;
    case pvassina::Copia::leitura: return ZRFD_LEITURA;
    case pvassina::Copia::digest_atualizacao: return ZRFD_MD5_ATUALIZA;
    case pvassina::Copia::escrita: return ZRFD_ESCRITA;
    case pvassina::Copia::digest_fim: return ZRFD_MD5_FIM;
    }
    return ZRFD_LEITURA;
}

// The RSA operation on the MD5 digest fills valor, which is as long as the key (128 bytes for 1024
// bits, 256 for 2048). The value is then checked with the same key before it is accepted, so a
// value that does not check gives ZRFD_VERIFICACAO and the output is never concluded.
int assinatura(EVP_PKEY *chave, const pvcripto::Digest &d, std::vector<uint8_t> *valor) {
    if (!pvcripto::assina(chave, EVP_md5(), d.valor(), d.tamanho(), valor)) {
        pvassina::log_erros_openssl(canal);
        return ZRFD_VALOR;
    }
    if (!pvcripto::confere(chave, EVP_md5(), d.valor(), d.tamanho(), valor->data(), valor->size())) {
        pvassina::log_printf(canal, "Falha na verifica\xe7\xe3o do MD5.");
        pvassina::log_erros_openssl(canal);
        return ZRFD_VERIFICACAO;
    }
    return ZRFD_OK;
}

// The digest's length and the digest in a 128-byte block, enciphered with one half of the key and deciphered
// with the other to prove the pair.
int bloco_cru(EVP_PKEY *chave, bool publica, const pvcripto::Digest &d, std::vector<uint8_t> *valor) {
    // Layout for MD5: byte 0 holds 16, the digest length. Bytes 1 to 16 hold the digest, and the
    // remaining 111 bytes stay zero (1 + 16 + 111 = 128).
    if (pvcripto::tamanho(chave) != kBlocoCru) return ZRFD_VALOR;
    uint8_t bloco[kBlocoCru] = {};
    bloco[0] = static_cast<uint8_t>(d.tamanho());
    std::memcpy(bloco + 1, d.valor(), d.tamanho());
    // Only the assembled block is dumped, never the key.
    pvassina::log_dump(canal, "montado:", 0, bloco, sizeof bloco);
    // publica picks the half that enciphers. The result must come back exactly 128 bytes long, or
    // it is treated as a failure to make the value.
    if (!pvcripto::cifra_bloco(chave, publica, bloco, sizeof bloco, valor) || valor->size() != kBlocoCru) {
        pvassina::log_erros_openssl(canal);
        return ZRFD_VALOR;
    }
    std::vector<uint8_t> volta;
    if (!pvcripto::decifra_bloco(chave, !publica, valor->data(), valor->size(), &volta)) {
        pvassina::log_erros_openssl(canal);
        return ZRFD_VERIFICACAO;
    }
    // The round trip must return the same 128 bytes. What came back is dumped to help compare it.
    if (volta.size() != kBlocoCru || std::memcmp(volta.data(), bloco, kBlocoCru) != 0) {
        pvassina::log_dump(canal, "decrypt difere:", 0, volta.data(), static_cast<int>(volta.size()));
        return ZRFD_VERIFICACAO;
    }
    return ZRFD_OK;
}

// Steps run in a fixed order: open, copy while digesting, get the key, make the value, write the
// line, delete the input. Every early return leaves Arquivos unconcluded, so the half-made output
// is removed and the input stays.
int assina_arquivo(const char *entrada, const char *destino, bool nomeado, int flags, const char *pem) {
    if (entrada == nullptr) return ZRFD_ENTRADA;
    if (destino == nullptr) return ZRFD_SAIDA;
    pvassina::Arquivos a;
    switch (pvassina::abre(canal, entrada, destino, nomeado, &a)) {
    case pvassina::Abertura::entrada: return ZRFD_ENTRADA;
    case pvassina::Abertura::saida: return ZRFD_SAIDA;
    case pvassina::Abertura::ok: break;
    }

    // With so_digest, copia only digests. The output then holds just the EAD line, 261 bytes for a
    // 128-byte value.
    const bool so_digest = (flags & ZRFD_FLAG_SO_DIGEST) != 0;
    pvcripto::Digest d(EVP_md5());
    int rc = codigo_copia(pvassina::copia(a, d, !so_digest));
    if (rc != ZRFD_OK) {
        pvassina::log_printf(canal, so_digest ? "[%s]falha %d no calculo." : "[%s]falha %d na copia.", entrada, rc);
        return rc;
    }
    pvassina::log_dump(canal, "MD5", 0, d.valor(), static_cast<int>(d.tamanho()));

    // The key is obtained only after the content is digested. ZRFD_FLAG_CHAVE selects the caller's
    // PEM; otherwise a fresh key is made. An empty key gives ZRFD_CHAVE.
    const pvcripto::Chave chave = pvassina::obtem_chave(canal, (flags & ZRFD_FLAG_CHAVE) != 0, pem);
    if (!chave) return ZRFD_CHAVE;
    std::vector<uint8_t> valor;
    // ZRFD_FLAG_ASSINATURA selects the signature. Otherwise the raw block is enciphered, with
    // ZRFD_FLAG_PUBLICA choosing the public half.
    rc = (flags & ZRFD_FLAG_ASSINATURA) ? assinatura(chave.get(), d, &valor)
                                        : bloco_cru(chave.get(), (flags & ZRFD_FLAG_PUBLICA) != 0, d, &valor);
    if (rc != ZRFD_OK) return rc;

    pvassina::log_printf(canal, "[%s]+EAD.", a.path_saida.c_str());
    // "EAD", two hex digits per byte (last byte first under ZRFD_FLAG_INVERTIDA), then CR LF. For
    // 128 bytes this gives 3 + 256 + 2 = 261 characters.
    if (!a.conclui("EAD" + pvcripto::hex(valor.data(), valor.size(), (flags & ZRFD_FLAG_INVERTIDA) != 0) + "\r\n"))
        return ZRFD_ESCRITA;
    // The input is closed and released from Arquivos before it may be deleted.
    std::fclose(a.entrada);
    a.entrada = nullptr;
    if (!(flags & ZRFD_FLAG_MANTEM)) pvassina::apaga_entrada(canal, a.path_entrada);
    return ZRFD_OK;
}

// Turns an allocation failure into ZRFD_MEMORIA, so that exception does not cross the C interface.
int protegido(const char *entrada, const char *destino, bool nomeado, int flags, const char *pem) {
    try {
        return assina_arquivo(entrada, destino, nomeado, flags, pem);
    } catch (const std::bad_alloc &) {
        return ZRFD_MEMORIA;
    }
}

}  // namespace
}  // namespace pvtapesign

extern "C" {

// Returns what prepara_openssl returns; the tests expect 1024 bytes taken.
int ZRFD_inicializa(void) { return pvcripto::prepara_openssl(); }

int ZRFD_000(const char *entrada, const char *saida, int flags, const char *chave) {
    return pvtapesign::protegido(entrada, saida, false, flags, chave);
}

// The named-file form: diretorio_saida is a directory, and the output's name comes from the
// input's first line.
int ZRFD_001(const char *entrada, const char *diretorio_saida, int flags, const char *chave) {
    return pvtapesign::protegido(entrada, diretorio_saida, true, flags, chave);
}

// Fixed flags: a signature made with a fresh key, and the input deleted on success.
int ZRFD_gera_assinatura(const char *entrada, const char *saida) {
    return ZRFD_000(entrada, saida, ZRFD_FLAG_ASSINATURA, nullptr);
}

int ZRFD_processa_arquivo(const char *entrada, const char *diretorio_saida) {
    return ZRFD_001(entrada, diretorio_saida, ZRFD_FLAG_ASSINATURA, nullptr);
}

// Each matching entry goes through ZRFD_processa_arquivo, and allocation failure gets the same
// ZRFD_MEMORIA guard.
int ZRFD_processa_path(const char *diretorio, const char *diretorio_saida, const char *prefixo) {
    try {
        return pvassina::processa_path(pvtapesign::canal, diretorio, diretorio_saida, prefixo, ZRFD_processa_arquivo);
    } catch (const std::bad_alloc &) {
        return ZRFD_MEMORIA;
    }
}

}  // extern "C"
