// Signing files and directories of files: the content copied, then one line of the RSA signature of its
// MD5 or SHA-1 digest in hexadecimal; and a file's MD5 as a hexadecimal line.
#include "pvfilesign.h"

#include "filesign_internal.h"

#include <string>

namespace pvfilesign {

bool tipo_digest(int digest, TipoDigest *t) {
    switch (digest) {
    case ZAD_DIGEST_MD5:
        *t = {EVP_md5(), "MD5", ZAD_MD5_INICIO};
        return true;
    case ZAD_DIGEST_SHA1:
        *t = {EVP_sha1(), "SHA1", ZAD_SHA1_INICIO};
        return true;
    default:
        return false;
    }
}

int codigo_copia(pvassina::Copia falha, const TipoDigest &t) {
    switch (falha) {
    case pvassina::Copia::ok: return ZAD_OK;
    case pvassina::Copia::digest_inicio: return t.base;
    case pvassina::Copia::leitura: return ZAD_LEITURA;
    case pvassina::Copia::digest_atualizacao: return t.base + 1;
    case pvassina::Copia::escrita: return ZAD_ESCRITA;
    case pvassina::Copia::digest_fim: return t.base + 2;
    }
    return ZAD_LEITURA;
}

int assina_digest(const TipoDigest &t, const uint8_t *digest, size_t n, int flags, const char *pem,
                  std::vector<uint8_t> *assinatura) {
    const pvcripto::Chave chave = pvassina::obtem_chave(canal, (flags & ZAD_FLAG_CHAVE) != 0, pem);
    if (!chave) return ZAD_CHAVE;
    if (!pvcripto::assina(chave.get(), t.md, digest, n, assinatura)) {
        pvassina::log_erros_openssl(canal);
        return ZAD_ASSINATURA;
    }
    pvassina::log_printf(canal, "Verificando");
    if (!pvcripto::confere(chave.get(), t.md, digest, n, assinatura->data(), assinatura->size())) {
        pvassina::log_erros_openssl(canal);
        return ZAD_VERIFICACAO;
    }
    pvassina::log_dump(canal, "signOK:", 0, assinatura->data(), static_cast<int>(assinatura->size()));
    return ZAD_OK;
}

namespace {

int assina_arquivo(const char *entrada, const char *destino, bool nomeado, int flags, const char *pem, int digest) {
    TipoDigest t;
    if (entrada == nullptr || destino == nullptr || !tipo_digest(digest, &t)) return ZAD_ARGUMENTO;
    pvassina::Arquivos a;
    if (pvassina::abre(canal, entrada, destino, nomeado, &a) != pvassina::Abertura::ok) return ZAD_ABERTURA;

    pvcripto::Digest d(t.md);
    int rc = codigo_copia(pvassina::copia(a, d, true), t);
    std::vector<uint8_t> assinatura;
    if (rc == ZAD_OK) {
        pvassina::log_dump(canal, t.nome, 0, d.valor(), static_cast<int>(d.tamanho()));
        rc = assina_digest(t, d.valor(), d.tamanho(), flags, pem, &assinatura);
    }
    if (rc == ZAD_OK) {
        const std::string linha =
            pvcripto::hex(assinatura.data(), assinatura.size(), (flags & ZAD_FLAG_INVERTIDA) != 0) + "\r\n";
        if (!a.conclui(linha)) rc = ZAD_ESCRITA;
    }
    if (rc != ZAD_OK) {
        pvassina::log_printf(canal, "[%s]falha %d na copia.", entrada, rc);
        return rc;
    }
    std::fclose(a.entrada);
    a.entrada = nullptr;
    pvassina::apaga_entrada(canal, a.path_entrada);
    return ZAD_OK;
}

}  // namespace
}  // namespace pvfilesign

using pvfilesign::canal;

extern "C" {

int ZAD_000(void) { return pvcripto::prepara_openssl(); }

int ZAD_005(const char *entrada, const char *saida, int flags, const char *chave, int digest) {
    return pvfilesign::protegido(
        [&] { return pvfilesign::assina_arquivo(entrada, saida, false, flags, chave, digest); });
}

int ZAD_006(const char *entrada, const char *diretorio_saida, int flags, const char *chave, int digest) {
    return pvfilesign::protegido(
        [&] { return pvfilesign::assina_arquivo(entrada, diretorio_saida, true, flags, chave, digest); });
}

int ZAD_003(const char *entrada, const char *saida) { return ZAD_005(entrada, saida, 0, nullptr, ZAD_DIGEST_MD5); }

int ZAD_010(const char *entrada, const char *saida) { return ZAD_005(entrada, saida, 0, nullptr, ZAD_DIGEST_SHA1); }

int ZAD_002(const char *entrada, const char *diretorio_saida) {
    return ZAD_006(entrada, diretorio_saida, 0, nullptr, ZAD_DIGEST_MD5);
}

int ZAD_011(const char *entrada, const char *diretorio_saida) {
    return ZAD_006(entrada, diretorio_saida, 0, nullptr, ZAD_DIGEST_SHA1);
}

int ZAD_001(const char *diretorio, const char *diretorio_saida, const char *prefixo) {
    return pvfilesign::protegido(
        [&] { return pvassina::processa_path(canal, diretorio, diretorio_saida, prefixo, ZAD_002); });
}

int ZAD_008(const char *entrada, const char *saida) {
    if (entrada == nullptr || saida == nullptr) return ZAD_ARGUMENTO;
    return pvfilesign::protegido([&] {
        pvfilesign::TipoDigest t;
        pvfilesign::tipo_digest(ZAD_DIGEST_MD5, &t);
        pvassina::Arquivos a;
        a.entrada = std::fopen(entrada, "rb");
        if (a.entrada == nullptr) {
            pvassina::log_printf(canal, "gera_md5(%s)falha ao abrir.", entrada);
            return ZAD_ABERTURA;
        }
        pvcripto::Digest d(t.md);
        int rc = pvfilesign::codigo_copia(pvassina::copia(a, d, false), t);
        if (rc == ZAD_OK) {
            a.saida = std::fopen(saida, "wb");
            if (a.saida == nullptr) {
                rc = ZAD_ABERTURA;
            } else {
                a.path_saida = saida;
                if (!a.conclui(pvcripto::hex(d.valor(), d.tamanho(), false) + "\r\n")) rc = ZAD_ESCRITA;
            }
        }
        pvassina::log_printf(canal, "gera_md5(%s)=%u.", entrada, static_cast<unsigned>(rc));
        return rc;
    });
}

}  // extern "C"
