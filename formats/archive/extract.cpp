// Reading an archive: the record state machine, and the files and directories it writes under the destination.
#include "pvarchive.h"

#include "archive_internal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

using pvarchive::Arquivo;

namespace {

constexpr int kFimDoStream = -1;

// Bytes read (all n unless the archive ended), or kFimDoStream when the compressed stream is damaged or cut
// short: zlib then answers with fewer bytes and keeps the error for gzerror.
int le(gzFile gz, void *dados, unsigned n) {
    const int lidos = gzread(gz, dados, n);
    if (lidos < 0) return kFimDoStream;
    if (static_cast<unsigned>(lidos) < n) {
        int erro = Z_OK;
        gzerror(gz, &erro);
        if (erro != Z_OK) return kFimDoStream;
    }
    return lidos;
}

uint32_t le32(const unsigned char *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// An archive comes from outside: a name or directory that is absolute or climbs with ".." would put a file
// anywhere the process may write.
bool seguro(const char *texto) {
    if (*texto == '/') return false;
    for (const char *parte = texto; *parte != '\0';) {
        const char *fim = std::strchr(parte, '/');
        const size_t tamanho = fim != nullptr ? static_cast<size_t>(fim - parte) : std::strlen(parte);
        if (tamanho == 2 && parte[0] == '.' && parte[1] == '.') return false;
        parte += tamanho;
        if (*parte == '/') ++parte;
    }
    return true;
}

bool existe(const char *caminho) {
    // A directory being made by someone else may deny access for a moment.
    for (int tentativa = 0; tentativa < 5; ++tentativa) {
        if (access(caminho, F_OK) == 0) return true;
        if (errno != EACCES) return false;
    }
    return false;
}

// Makes every missing directory that leads to the file.
bool cria_diretorios(std::string &caminho) {
    for (size_t i = 1; i < caminho.size(); ++i) {
        if (caminho[i] != '/') continue;
        caminho[i] = '\0';
        const bool criado = existe(caminho.c_str()) || mkdir(caminho.c_str(), 0777) == 0 || errno == EEXIST;
        caminho[i] = '/';
        if (!criado) return false;
    }
    return true;
}

struct Extracao {
    gzFile gz;
    const char *destino;
    int flags;
    ZZIP_CALLBACK callback;
    void *contexto;
    pvarchive::Buffer buffer;
    ZZIP_INFO info;
};

int le_texto(Extracao &e, char *campo, size_t capacidade, uint32_t tamanho, int longo, int curto) {
    if (tamanho >= capacidade) return longo;
    const int lidos = le(e.gz, campo, tamanho);
    if (lidos == kFimDoStream) return ZZIP_ERRO_LE_COMPRIMIDO;
    if (static_cast<uint32_t>(lidos) < tamanho) return curto;
    campo[tamanho] = '\0';
    return 0;
}

// Copies the record's bytes to saida, or drops them when saida is null.
int copia_conteudo(Extracao &e, uint32_t tamanho, FILE *saida) {
    while (tamanho > 0) {
        const unsigned parte = tamanho < e.buffer.tamanho ? tamanho : static_cast<unsigned>(e.buffer.tamanho);
        if (le(e.gz, e.buffer.dados.get(), parte) != static_cast<int>(parte)) return ZZIP_ERRO_LE_COMPRIMIDO;
        if (saida != nullptr && std::fwrite(e.buffer.dados.get(), 1, parte, saida) != parte) return ZZIP_ERRO_GRAVA;
        tamanho -= parte;
    }
    return 0;
}

int grava_arquivo(Extracao &e, uint32_t tamanho) {
    if (!seguro(e.info.diretorio) || !seguro(e.info.nome)) return ZZIP_ERRO_CAMINHO_INSEGURO;
    std::string caminho;
    if (e.destino != nullptr) caminho += e.destino;
    pvarchive::junta(caminho, e.info.diretorio);
    pvarchive::junta(caminho, e.info.nome);
    if (!cria_diretorios(caminho)) return ZZIP_ERRO_CRIA_DIRETORIO;
    Arquivo saida(std::fopen(caminho.c_str(), "wb"));
    if (!saida) return ZZIP_ERRO_CRIA_SAIDA;
    int resultado = copia_conteudo(e, tamanho, saida.get());
    if (std::fclose(saida.release()) != 0 && resultado == 0) resultado = ZZIP_ERRO_GRAVA;
    // A file cut short would pass for a whole one.
    if (resultado != 0) std::remove(caminho.c_str());
    return resultado;
}

int extrai_conteudo(Extracao &e, uint32_t tamanho) {
    const bool grava = (e.flags & ZZIP_FLAG_NAO_GRAVA) == 0 && e.info.nome[0] != '\0';
    const int resultado = grava ? grava_arquivo(e, tamanho) : copia_conteudo(e, tamanho, nullptr);
    if (resultado != 0) return resultado;
    if ((e.flags & ZZIP_FLAG_CALLBACK) != 0 && e.callback != nullptr) {
        e.info.restante = 0;
        e.callback(&e.info, e.contexto);
    }
    e.info.nome[0] = '\0';
    return 0;
}

int extrai(Extracao &e) {
    for (;;) {
        unsigned char cabecalho[pvarchive::kCabecalho];
        const int lidos = le(e.gz, cabecalho, sizeof cabecalho);
        if (lidos == kFimDoStream) return ZZIP_ERRO_LE_COMPRIMIDO;
        if (lidos == 0) return 0;
        if (static_cast<size_t>(lidos) < sizeof cabecalho) return ZZIP_ERRO_CABECALHO_CURTO;
        if (cabecalho[0] != pvarchive::kMarca) return ZZIP_ERRO_MARCA;
        const uint32_t tamanho = le32(cabecalho + 2);
        int resultado;
        switch (cabecalho[1]) {
        case pvarchive::kRotulo:
            resultado = le_texto(e, e.info.rotulo, sizeof e.info.rotulo, tamanho, ZZIP_ERRO_ROTULO_LONGO,
                                 ZZIP_ERRO_ROTULO_CURTO);
            break;
        case pvarchive::kNome:
            resultado = le_texto(e, e.info.nome, sizeof e.info.nome, tamanho, ZZIP_ERRO_NOME_LONGO,
                                 ZZIP_ERRO_NOME_CURTO);
            break;
        case pvarchive::kDiretorio:
            resultado = le_texto(e, e.info.diretorio, sizeof e.info.diretorio, tamanho, ZZIP_ERRO_DIRETORIO_LONGO,
                                 ZZIP_ERRO_NOME_CURTO);
            break;
        case pvarchive::kConteudo:
            resultado = extrai_conteudo(e, tamanho);
            break;
        default:
            resultado = ZZIP_ERRO_TIPO;
        }
        if (resultado != 0) return resultado;
    }
}

}  // namespace

int ZZIP_unzip_arq(const char *arquivo, const char *destino, int flags, ZZIP_CALLBACK callback, void *contexto) {
    if (arquivo == nullptr || *arquivo == '\0') return ZZIP_ERRO_ABRE_ENTRADA;
    pvarchive::Gz gz(gzopen(arquivo, "rb"));
    if (!gz) return ZZIP_ERRO_ABRE_ENTRADA;
    Extracao e{gz.get(), destino, flags, callback, contexto, pvarchive::buffer_de_copia(), ZZIP_INFO{}};
    if (!e.buffer.dados) return ZZIP_ERRO_MEMORIA;
    return extrai(e);
}
