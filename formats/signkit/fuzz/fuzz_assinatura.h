// For the fuzz targets of the file signers: a working folder of their own (the libraries log to the working
// folder), removed at exit, and an RSA key pair made once in memory.
#ifndef PV_FUZZ_ASSINATURA_H
#define PV_FUZZ_ASSINATURA_H

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace pvfuzz {

inline char *pasta() {
    static char caminho[] = "/tmp/fuzz_assinatura.XXXXXX";
    return caminho;
}

inline int remove_entrada(const char *path, const struct stat *, int, struct FTW *) { return std::remove(path); }

inline void remove_pasta() { nftw(pasta(), remove_entrada, 16, FTW_DEPTH | FTW_PHYS); }

// Moves into a fresh folder holding an empty "saida" folder; it goes away when the run ends.
inline void entra_na_pasta() {
    if (mkdtemp(pasta()) == nullptr || chdir(pasta()) != 0 || mkdir("saida", 0755) != 0) std::abort();
    std::atexit(remove_pasta);
}

struct Chaves {
    std::string privada, publica;
};

inline std::string pem(EVP_PKEY *k, bool privada) {
    BIO *b = BIO_new(BIO_s_mem());
    if (privada) PEM_write_bio_PrivateKey(b, k, nullptr, nullptr, 0, nullptr, nullptr);
    else PEM_write_bio_PUBKEY(b, k);
    char *p = nullptr;
    const long n = BIO_get_mem_data(b, &p);
    std::string texto(p, static_cast<size_t>(n));
    BIO_free(b);
    return texto;
}

inline const Chaves &chaves() {
    static const Chaves c = [] {
        EVP_PKEY *k = EVP_RSA_gen(1024);
        Chaves r{pem(k, true), pem(k, false)};
        EVP_PKEY_free(k);
        return r;
    }();
    return c;
}

}  // namespace pvfuzz

#endif  // PV_FUZZ_ASSINATURA_H
