// What the two file signers share: their log channel family over a descriptor of their own, and the flow of
// signing a file (open, name the output, copy while digesting, add a line, delete the input) and a directory.
#ifndef PV_SIGNKIT_H
#define PV_SIGNKIT_H

#include "cryptokit.h"
#include "pvlog.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace pvassina {

// A library's log channel: its descriptor, its version text, and its exit handler, which uninstalls the
// descriptor. Constant-initialised in each library.
struct Canal {
    LOGGEN_DEF descritor;
    const char *versao;
    void (*desinstala)(void);
    int instalado;
};

// Installs the descriptor on the first call (registering the exit handler) and logs the version; 1 then,
// 0 on later calls.
int log_instalou(Canal &c);
int log_vprint(Canal &c, const char *formato, va_list args);
int log_p_vprint(Canal &c, const char *formato, va_list *args);
int log_printf(Canal &c, const char *formato, ...) __attribute__((format(printf, 2, 3)));
int log_dump(Canal &c, const char *titulo, int opcoes, const void *dados, int n);
// Dumps a readable file shorter than 65534 bytes; nothing otherwise.
void log_arqdump(Canal &c, const char *titulo, int opcoes, const char *path);
// "%s%s[%s]" with tab, line feed, carriage return, escape and backslash escaped, cut after min(max, 120)
// characters with "..." added.
void log_string(Canal &c, const char *prefixo, const char *meio, const char *texto, int max);
void log_buf_vprint(Canal &c, const char *texto, int max, const char *formato, va_list args);
// Each queued OpenSSL error text as "*** %s".
void log_erros_openssl(Canal &c);

// The files of one signing: the input open for reading and the output created. The output is removed
// again unless the signing was completed, so that a failure leaves no half-written file.
class Arquivos {
public:
    Arquivos() = default;
    ~Arquivos();
    Arquivos(const Arquivos &) = delete;
    Arquivos &operator=(const Arquivos &) = delete;

    FILE *entrada = nullptr;
    FILE *saida = nullptr;
    std::string path_entrada;
    std::string path_saida;

    // Writes the closing line, closes the output and keeps it; false when writing or closing failed.
    bool conclui(const std::string &linha);

private:
    bool concluido_ = false;
};

enum class Abertura { ok, entrada, saida };

// Opens the input ("[%s]aberto." or "[%s]falha ao abrir.") and creates the output ("[%s]falha ao criar").
// In the named-file form (nomeado) destino is the output directory and the output is named by the input's
// first line: at most 255 characters, line end dropped, refused when empty or when it holds "/" or "..",
// since it would then name a file outside that directory.
Abertura abre(Canal &c, const char *entrada, const char *destino, bool nomeado, Arquivos *a);

enum class Copia { ok, digest_inicio, leitura, digest_atualizacao, escrita, digest_fim };

// Reads the rest of the input, digesting it and (with grava) copying it to the output.
Copia copia(Arquivos &a, pvcripto::Digest &d, bool grava);

// Deletes the signed input, logging "[%s]apagado.".
void apaga_entrada(Canal &c, const std::string &path);

// The caller's RSA private key (a PEM text) or, without one, a fresh 1024-bit key; empty when neither could
// be had, with OpenSSL's errors logged.
pvcripto::Chave obtem_chave(Canal &c, bool da_chamada, const char *pem);

// Signs, with assina, every entry of diretorio whose name starts with prefixo (NULL: "RFD"), in name order,
// logging "Achou: %s" and at the end "[%s]%d proc."; 1 ("[%s]inv!") when the directory cannot be read.
int processa_path(Canal &c, const char *diretorio, const char *saida, const char *prefixo,
                  int (*assina)(const char *entrada, const char *diretorio_saida));

}  // namespace pvassina

#endif  // PV_SIGNKIT_H
