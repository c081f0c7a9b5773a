// The flow of signing a file and a directory of files, shared by the two file signers.
#include "signkit.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace pvassina {
namespace {

// kMaxNome bounds the first-line read. kPrefixoPadrao is used when processa_path gets no prefix.
constexpr size_t kMaxNome = 255;
constexpr char kPrefixoPadrao[] = "RFD";

// The output name comes from the file itself, so it may only name an entry of the output directory.
bool nome_aceito(const std::string &nome) {
    return !nome.empty() && nome.find('/') == std::string::npos && nome.find("..") == std::string::npos;
}

// Creating the output over the input itself would empty it before it is read.
bool mesmo_arquivo(FILE *entrada, const std::string &path) {
    struct stat e, s;
    return fstat(fileno(entrada), &e) == 0 && stat(path.c_str(), &s) == 0 && e.st_dev == s.st_dev &&
           e.st_ino == s.st_ino;
}

// Consumes the first line, so copia starts after it. A longer line is cut at 255 characters. EOF
// gives an empty name, which nome_aceito rejects.
std::string primeira_linha(FILE *f) {
    char linha[kMaxNome + 1];
    if (std::fgets(linha, sizeof linha, f) == nullptr) return std::string();
    std::string nome(linha);
    while (!nome.empty() && (nome.back() == '\n' || nome.back() == '\r')) nome.pop_back();
    return nome;
}

}  // namespace

// Without a successful conclui, the created output is removed. path_saida is set only once the
// output exists, so a file that was never created is never deleted.
Arquivos::~Arquivos() {
    if (entrada != nullptr) std::fclose(entrada);
    if (saida != nullptr) std::fclose(saida);
    if (!concluido_ && !path_saida.empty()) std::remove(path_saida.c_str());
}

bool Arquivos::conclui(const std::string &linha) {
    bool ok = std::fwrite(linha.data(), 1, linha.size(), saida) == linha.size();
    // Closing is attempted even when the write failed, so the file is released either way. Setting
    // saida to null stops the destructor closing it twice.
    ok = std::fclose(saida) == 0 && ok;
    saida = nullptr;
    concluido_ = ok;
    return ok;
}

Abertura abre(Canal &c, const char *entrada, const char *destino, bool nomeado, Arquivos *a) {
    a->path_entrada = entrada;
    a->entrada = std::fopen(entrada, "rb");
    if (a->entrada == nullptr) {
        log_printf(c, "[%s]falha ao abrir.", entrada);
        return Abertura::entrada;
    }
    log_printf(c, "[%s]aberto.", entrada);

    std::string path = destino;
    bool aceito = true;
    if (nomeado) {
        const std::string nome = primeira_linha(a->entrada);
        aceito = nome_aceito(nome);
        path += "/" + nome;
    }
    // Checked before fopen "wb", which would truncate the input.
    if (aceito) aceito = !mesmo_arquivo(a->entrada, path);
    FILE *saida = aceito ? std::fopen(path.c_str(), "wb") : nullptr;
    if (saida == nullptr) {
        log_printf(c, "[%s]falha ao criar", path.c_str());
        return Abertura::saida;
    }
    a->saida = saida;
    a->path_saida = path;
    return Abertura::ok;
}

// Digests all remaining input, copying to the output only when grava is set, and returns the first
// failing stage. A read count of 0 ends the loop both at end of file and on error, and ferror
// tells the two apart.
Copia copia(Arquivos &a, pvcripto::Digest &d, bool grava) {
    if (!d.inicia()) return Copia::digest_inicio;
    char buf[4096];
    for (;;) {
        const size_t n = std::fread(buf, 1, sizeof buf, a.entrada);
        if (n == 0) break;
        if (!d.atualiza(buf, n)) return Copia::digest_atualizacao;
        if (grava && std::fwrite(buf, 1, n, a.saida) != n) return Copia::escrita;
    }
    if (std::ferror(a.entrada)) return Copia::leitura;
    if (!d.termina()) return Copia::digest_fim;
    return Copia::ok;
}

void apaga_entrada(Canal &c, const std::string &path) {
    if (std::remove(path.c_str()) == 0) log_printf(c, "[%s]apagado.", path.c_str());
}

pvcripto::Chave obtem_chave(Canal &c, bool da_chamada, const char *pem) {
    // Uses the caller's PEM key, or generates a new 1024-bit key. A failure logs the queued
    // OpenSSL errors.
    pvcripto::Chave chave = da_chamada ? pvcripto::le_privada(pem) : pvcripto::gera(1024);
    if (!chave) log_erros_openssl(c);
    return chave;
}

int processa_path(Canal &c, const char *diretorio, const char *saida, const char *prefixo,
                  int (*assina)(const char *entrada, const char *diretorio_saida)) {
    // Returns 1 only for null arguments or a directory that cannot be opened. Otherwise it returns
    // 0 whatever each signer returned.
    if (diretorio == nullptr || saida == nullptr) return 1;
    if (prefixo == nullptr) prefixo = kPrefixoPadrao;
    DIR *dir = opendir(diretorio);
    if (dir == nullptr) {
        log_printf(c, "[%s]inv!", diretorio);
        return 1;
    }
    // The names are taken first: signing adds and deletes entries, perhaps in this same directory.
    std::vector<std::string> nomes;
    const size_t n = std::strlen(prefixo);
    for (const dirent *e = readdir(dir); e != nullptr; e = readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        if (std::strncmp(e->d_name, prefixo, n) == 0) nomes.emplace_back(e->d_name);
    }
    closedir(dir);
    std::sort(nomes.begin(), nomes.end());

    int processados = 0;
    for (const std::string &nome : nomes) {
        log_printf(c, "Achou: %s", nome.c_str());
        assina((std::string(diretorio) + "/" + nome).c_str(), saida);
        // Failed signings are counted too, because assina's result is ignored.
        ++processados;
    }
    log_printf(c, "[%s]%d proc.", diretorio, processados);
    return 0;
}

}  // namespace pvassina
