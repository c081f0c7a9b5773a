// Writing an archive: the session record, its paths, the records of each inserted file and the final rename.
#include "pvarchive.h"

#include "archive_internal.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using pvarchive::Arquivo;

namespace {

// Null when either the handle pointer or the session it points to is null; every public entry then
// answers ZZIP_ERRO_SEM_SESSAO.
ZZIP_SESSAO *sessao_de(ZZIP_SESSAO **sessao) { return sessao != nullptr ? *sessao : nullptr; }

bool vazio(const char *texto) { return texto == nullptr || *texto == '\0'; }

// directory/name; false when it does not fit a path field, so that no truncated path is ever opened.
bool compoe(std::string &caminho, const char *diretorio, const char *nome) {
    // With an empty directory the path is the name alone: "" and "zziptmp.gz" give "zziptmp.gz",
    // "out" gives "out/zziptmp.gz".
    caminho += diretorio;
    pvarchive::junta(caminho, nome);
    // 255 characters plus the terminating zero fill the 256-byte field exactly; 256 characters are
    // refused.
    return caminho.size() < ZZIP_TAM_CAMINHO;
}

// Header layout: the mark, the type byte, then the length as four bytes with the lowest first, so
// a length of 300 is written as 0x2C, 0x01, 0, 0.
bool grava_cabecalho(gzFile gz, pvarchive::Tipo tipo, uint32_t tamanho) {
    const unsigned char cabecalho[pvarchive::kCabecalho] = {
        pvarchive::kMarca,
        tipo,
        static_cast<unsigned char>(tamanho),
        static_cast<unsigned char>(tamanho >> 8),
        static_cast<unsigned char>(tamanho >> 16),
        static_cast<unsigned char>(tamanho >> 24),
    };
    return pvarchive::grava_gz(gz, cabecalho, sizeof cabecalho);
}

// A text record carries its strlen in the header and the bytes without the terminating zero;
// callers have already kept every text below 256 bytes, so the cast cannot truncate.
bool grava_texto(gzFile gz, pvarchive::Tipo tipo, const char *texto) {
    const size_t tamanho = std::strlen(texto);
    return grava_cabecalho(gz, tipo, static_cast<uint32_t>(tamanho)) && pvarchive::grava_gz(gz, texto, tamanho);
}

// A half-written archive is worth nothing: the stream is closed and the temporary file removed.
int descarta(ZZIP_SESSAO *sessao, int resultado) {
    // gzclose's own result is ignored here because the error that caused the discard is what the
    // caller gets back.
    gzclose(static_cast<gzFile>(sessao->gz));
    sessao->gz = nullptr;
    std::remove(sessao->arq_temporario);
    return resultado;
}

// Copies exactly tamanho bytes of the file into the stream, as its header announced.
int copia_conteudo(FILE *entrada, gzFile gz, uint64_t tamanho, pvarchive::Buffer &buffer) {
    // Exactly the size announced in the header is copied even if the file grows meanwhile; if it
    // shrinks, the short fread gives ZZIP_ERRO_LE_ENTRADA and the caller discards the whole
    // archive.
    while (tamanho > 0) {
        const size_t parte = tamanho < buffer.tamanho ? static_cast<size_t>(tamanho) : buffer.tamanho;
        if (std::fread(buffer.dados.get(), 1, parte, entrada) != parte) return ZZIP_ERRO_LE_ENTRADA;
        if (!pvarchive::grava_gz(gz, buffer.dados.get(), parte)) return ZZIP_ERRO_GRAVA;
        tamanho -= parte;
    }
    return 0;
}

}  // namespace

int ZZIP_sessao_inicia(ZZIP_SESSAO **sessao) {
    if (sessao == nullptr) return ZZIP_ERRO_SEM_SESSAO;
    // calloc zeroes the record, so gz starts null and inserting before ZZIP_configura answers
    // ZZIP_ERRO_NAO_ABERTO.
    auto *nova = static_cast<ZZIP_SESSAO *>(std::calloc(1, sizeof(ZZIP_SESSAO)));
    if (nova == nullptr) return ZZIP_ERRO_MEMORIA;
    *sessao = nova;
    return 0;
}

int ZZIP_configura(ZZIP_SESSAO **sessao, const char *diretorio, const char *nome_temporario,
                   const char *nome_final, int opcoes) {
    ZZIP_SESSAO *s = sessao_de(sessao);
    if (s == nullptr) return ZZIP_ERRO_SEM_SESSAO;
    if (diretorio == nullptr) diretorio = "";
    if (std::strlen(diretorio) >= ZZIP_TAM_CAMINHO) return ZZIP_ERRO_ARGUMENTO;
    std::string temporario;
    std::string final;
    // Both paths are checked before anything changes, so a refused call leaves the session,
    // including any open stream, as it was.
    if (!compoe(temporario, diretorio, vazio(nome_temporario) ? "zziptmp.gz" : nome_temporario) ||
        !compoe(final, diretorio, vazio(nome_final) ? "zzip.gz" : nome_final)) {
        return ZZIP_ERRO_ARGUMENTO;
    }
    // Reconfiguring closes the stream already open; its temporary file stays on disk and is never
    // renamed.
    if (s->gz != nullptr) {
        gzclose(static_cast<gzFile>(s->gz));
        s->gz = nullptr;
    }
    std::memcpy(s->arq_temporario, temporario.c_str(), temporario.size() + 1);
    std::memcpy(s->arq_final, final.c_str(), final.size() + 1);
    s->opcoes = opcoes;
    // gzopen creates or truncates the temporary file, so each configuration starts an empty
    // archive.
    s->gz = gzopen(s->arq_temporario, pvarchive::modo_escrita().texto);
    return s->gz != nullptr ? 0 : ZZIP_ERRO_CRIA_ARQUIVO;
}

int ZZIP_sessao_insere_arq(ZZIP_SESSAO **sessao, const char *caminho, const char *nome_gravado,
                           const char *diretorio) {
    ZZIP_SESSAO *s = sessao_de(sessao);
    if (s == nullptr) return ZZIP_ERRO_SEM_SESSAO;
    if (s->gz == nullptr) return ZZIP_ERRO_NAO_ABERTO;
    if (vazio(caminho)) return ZZIP_ERRO_ARGUMENTO;
    if (nome_gravado == nullptr) nome_gravado = caminho;
    // Only the part after the last '/' is stored: "dir/sub/a.txt" becomes "a.txt", while "dir/"
    // leaves an empty name that is refused below.
    const char *barra = std::strrchr(nome_gravado, '/');
    const char *nome = barra != nullptr ? barra + 1 : nome_gravado;
    if (diretorio == nullptr) diretorio = "";
    // What a reader would refuse is refused here, before a byte of it is written.
    if (*nome == '\0' || std::strlen(nome) >= ZZIP_TAM_CAMINHO || std::strlen(diretorio) >= ZZIP_TAM_CAMINHO) {
        return ZZIP_ERRO_ARGUMENTO;
    }

    Arquivo entrada(std::fopen(caminho, "rb"));
    if (!entrada) {
        // ENOENT or ENOTDIR from fopen counts as missing: without ZZIP_OPC_EXIGE_ARQUIVO the file
        // is skipped with 0 and nothing is written. Any other open failure, such as a permission
        // error, always gives 7.
        const bool ausente = errno == ENOENT || errno == ENOTDIR;
        if (ausente && (s->opcoes & ZZIP_OPC_EXIGE_ARQUIVO) == 0) return 0;
        return ZZIP_ERRO_ABRE_ENTRADA;
    }
    struct stat info;
    // fstat on the open handle describes the very file being read; directories and other
    // non-regular files are refused with 7.
    if (fstat(fileno(entrada.get()), &info) != 0 || !S_ISREG(info.st_mode)) return ZZIP_ERRO_ABRE_ENTRADA;
    const auto tamanho = static_cast<uint64_t>(info.st_size);
    // The content header holds 32 bits, so a larger file is refused before any byte is written and
    // the session stays usable.
    if (tamanho > UINT32_MAX) return ZZIP_ERRO_LE_ENTRADA;
    pvarchive::Buffer buffer = pvarchive::buffer_de_copia();
    if (!buffer.dados) return ZZIP_ERRO_MEMORIA;

    auto *gz = static_cast<gzFile>(s->gz);
    // Records go name, directory, content header; the directory record is written only when
    // non-empty, so a reader keeps the previous entry's directory for this file.
    if (!grava_texto(gz, pvarchive::kNome, nome) ||
        (*diretorio != '\0' && !grava_texto(gz, pvarchive::kDiretorio, diretorio)) ||
        !grava_cabecalho(gz, pvarchive::kConteudo, static_cast<uint32_t>(tamanho))) {
        return descarta(s, ZZIP_ERRO_GRAVA);
    }
    const int resultado = copia_conteudo(entrada.get(), gz, tamanho, buffer);
    // A failure halfway through a copy discards the whole archive; later inserts then get
    // ZZIP_ERRO_NAO_ABERTO until ZZIP_configura opens a new stream.
    return resultado != 0 ? descarta(s, resultado) : 0;
}

int ZZIP_fecha_zip(ZZIP_SESSAO **sessao) {
    ZZIP_SESSAO *s = sessao_de(sessao);
    if (s == nullptr) return ZZIP_ERRO_SEM_SESSAO;
    if (s->gz == nullptr) return ZZIP_ERRO_NAO_ABERTO;
    const int fechamento = gzclose(static_cast<gzFile>(s->gz));
    // The stream is forgotten before its result is checked, so a second call answers
    // ZZIP_ERRO_NAO_ABERTO instead of closing twice.
    s->gz = nullptr;
    // When the close fails the temporary file is left unrenamed and the final path keeps whatever
    // it held.
    if (fechamento != Z_OK) return pvarchive::resultado_do_fechamento(fechamento);
    // rename replaces an archive already at the final path in one step, so there is never a moment without one.
    return std::rename(s->arq_temporario, s->arq_final) == 0 ? 0 : ZZIP_ERRO_RENOMEIA;
}

int ZZIP_sessao_encerra(ZZIP_SESSAO **sessao) {
    ZZIP_SESSAO *s = sessao_de(sessao);
    if (s == nullptr) return ZZIP_ERRO_SEM_SESSAO;
    // After a successful ZZIP_fecha_zip gz is already null; with a stream still open it is closed
    // here and its temporary file is not renamed.
    if (s->gz != nullptr) gzclose(static_cast<gzFile>(s->gz));
    std::free(s);
    *sessao = nullptr;
    return 0;
}
