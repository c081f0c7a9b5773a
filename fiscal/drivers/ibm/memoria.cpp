// The fiscal-memory and tape-memory files: IBM's memory library downloads the memory into a binary file and turns
// it into a mirror text, each in a working folder of its own below the current one; the driver empties the
// folders before each request, finds the file the library wrote, and copies the mirror into a working file that
// is signed (or renamed) into the caller's path, so that a failure leaves no destination.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "fpcomum_exporta.h"
#include "ibm_interno.h"
#include "pvfpbase.h"
#include "pvfplog.h"

extern "C" {
// IBM's memory library, linked at load time.
int DownloadMemorias(const char *tipo, const char *selecao, const char *primeiro, const char *ultimo);
int GeraEspelhoLMF(const char *binario, const char *relatorio, const char *selecao, const char *primeiro,
                   const char *ultimo);
int GeraEspelhos(const char *binario, const char *selecao, const char *primeiro, const char *ultimo,
                 const char *referencia);
}

namespace ibm {

namespace {

// The folder the download writes into, named relative to the process's current directory.
// ECFIBMAUX_cria_subdiretorio uses the bare name, while the lookup and the removal join it to
// getcwd.
constexpr const char *kBinarios = "Arquivos Binarios";
constexpr const char *kEspelhos = "Arquivos TXT Espelho";
// Returned when a folder, the working file or a write to it cannot be made. It is also returned
// when closing the working file fails.
constexpr int kCriaPasta = 82;
// Returned when a folder cannot be removed, or when the mirror is missing, cannot be opened or
// fails to read.
constexpr int kRemovePasta = 83;

// Turns a memory-library result into a driver code: 0 stays 0, 1 and 2 become 37, 3 becomes 1, and
// 5 and 6 become 81. Any other value, 4 and negatives included, becomes ECFIF_NAO_SUPORTADO. Any
// nonzero result stops executa.
int mapeia_biblioteca(int r) {
  switch (r) {
    case 0: return 0;
    case 1:
    case 2: return 37;
    case 3: return 1;
    case 5:
    case 6: return 81;
    default: return ECFIF_NAO_SUPORTADO;
  }
}

// Empty when getcwd fails, so a caller that appends "/" and a folder name gets a path rooted at
// "/".
std::string diretorio_corrente() {
  char buffer[IBMAUX_TAM_CAMINHO];
  ECFIBMAUX_pega_diretorio_corrente(buffer, sizeof buffer);
  return buffer;
}

// The last file of the folder, with its full path; empty when there is none.
std::string arquivo_da_pasta(const std::string &pasta) {
  std::string saida;
  // An empty path never reaches opendir. An unopenable folder also gives the empty result.
  DIR *d = pasta.empty() ? nullptr : opendir(pasta.c_str());
  if (d == nullptr) return saida;
  // With several entries, subfolders included since the type is not checked, the result is
  // whichever entry readdir returns last, in an order the filesystem decides.
  while (const dirent *e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    saida = pasta;
    // Avoids a doubled slash: "/w/x/" with "a" gives "/w/x/a", as does "/w/x".
    if (saida.back() != '/') saida += '/';
    saida += e->d_name;
  }
  closedir(d);
  return saida;
}

std::string arquivo_da_pasta_corrente(const char *pasta) {
  return arquivo_da_pasta(diretorio_corrente() + "/" + pasta);
}

// DDMMYY as DDMM20YY.
std::string data_longa(const char *texto) { return std::string(texto, 4) + "20" + std::string(texto + 4, 2); }

// The mirror copied into a working file beside the destination, then signed or renamed into place.
int copia_para(const std::string &espelho, const char *destino) {
  // An empty mirror path means arquivo_da_pasta found no file. That case gives 83, the same as an
  // unreadable mirror.
  FILE *origem = espelho.empty() ? nullptr : std::fopen(espelho.c_str(), "rb");
  if (origem == nullptr) return kRemovePasta;
  // The working file sits beside the destination: "/d/mf.txt" becomes "/d/mf.txt.tmp".
  const std::string trabalho = std::string(destino) + ".tmp";
  FILE *saida = std::fopen(trabalho.c_str(), "wb");
  if (saida == nullptr) {
    std::fclose(origem);
    return kCriaPasta;
  }
  int r = 0;
  char bloco[4096];
  for (;;) {
    const size_t n = std::fread(bloco, 1, sizeof bloco, origem);
    if (n > 0 && std::fwrite(bloco, 1, n, saida) != n) {
      r = kCriaPasta;
      break;
    }
    // A short read ends the copy. ferror separates a read failure (83) from a normal end of file.
    if (n < sizeof bloco) {
      if (std::ferror(origem) != 0) r = kRemovePasta;
      break;
    }
  }
  std::fclose(origem);
  // Closing flushes buffered data, so a late write failure shows up here. It counts only when no
  // earlier error was recorded.
  if (std::fclose(saida) != 0 && r == 0) r = kCriaPasta;
  if (r == 0) {
    // ECFIF_assina_paf builds the destination from the working file, and its code becomes the
    // result.
    r = ECFIF_assina_paf(trabalho.c_str(), destino);
    // A signing hook that failed may have left part of the destination.
    if (r != 0) std::remove(destino);
  }
  // Once the working file was created it is deleted on every path, so only the destination can
  // remain.
  std::remove(trabalho.c_str());
  return r;
}

// The ECFIF_ entries brace-initialise this in field order, from tipo through referencia.
// Reordering fields changes what each entry sends to the library without a compile error.
struct Pedido {
  const char *tipo, *selecao;     // of the download
  std::string primeiro, ultimo;
  bool lmf;                       // GeraEspelhoLMF (else GeraEspelhos)
  const char *relatorio;          // report-kind digit of GeraEspelhoLMF
  const char *selecao_espelho;
  std::string referencia;         // of GeraEspelhos
};

int executa(const Pedido &p, const char *destino) {
  // Steps run in a fixed order: create the binary folder, download, create the mirror folder, find
  // the binary, build the mirror, copy. The first nonzero code returns at once.
  if (ECFIBMAUX_cria_subdiretorio(kBinarios) != 0) return kCriaPasta;
  int r = DownloadMemorias(p.tipo, p.selecao, p.primeiro.c_str(), p.ultimo.c_str());
  log(LOG_TROCA, "DownloadMemorias(%s,%s,%s,%s)=%d.", p.tipo, p.selecao, p.primeiro.c_str(), p.ultimo.c_str(), r);
  r = mapeia_biblioteca(r);
  if (r != 0) return r;
  if (ECFIBMAUX_cria_subdiretorio(kEspelhos) != 0) return kCriaPasta;
  // If the download left no file, the mirror call receives an empty path.
  const std::string binario = arquivo_da_pasta_corrente(kBinarios);
  if (p.lmf) {
    r = GeraEspelhoLMF(binario.c_str(), p.relatorio, p.selecao_espelho, p.primeiro.c_str(), p.ultimo.c_str());
    log(LOG_TROCA, "GeraEspelhoLMF(%s,%s,%s,%s,%s)=%d.", binario.c_str(), p.relatorio, p.selecao_espelho,
        p.primeiro.c_str(), p.ultimo.c_str(), r);
  } else {
    r = GeraEspelhos(binario.c_str(), p.selecao_espelho, p.primeiro.c_str(), p.ultimo.c_str(), p.referencia.c_str());
    log(LOG_TROCA, "GeraEspelhos(%s,%s,%s,%s,%s)=%d.", binario.c_str(), p.selecao_espelho, p.primeiro.c_str(),
        p.ultimo.c_str(), p.referencia.c_str(), r);
  }
  r = mapeia_biblioteca(r);
  if (r != 0) return r;
  return copia_para(arquivo_da_pasta_corrente(kEspelhos), destino);
}

// The common start: both working folders emptied and the destination deleted; then the request.
int pedido(const char *destino, int *saida, const Pedido &p) {
  // Each removal deletes only one file before rmdir. A folder left holding two files therefore
  // fails here with 83.
  if (ECFIBMAUX_remove_subdiretorio(kBinarios) != 0 || ECFIBMAUX_remove_subdiretorio(kEspelhos) != 0) {
    return kRemovePasta;
  }
  // Its result is ignored because the destination usually does not exist yet.
  std::remove(destino);
  const int r = executa(p, destino);
  // *saida is written only on success and is left untouched on failure.
  if (r == 0 && saida != nullptr) *saida = 0;
  return r;
}

// A null text fails. Characters beyond n are allowed and ignored by the callers' slicing.
bool tem(const char *texto, size_t n) { return texto != nullptr && std::strlen(texto) >= n; }

// Only completa == 1 selects "0"; every other value, 0 and negatives included, selects "1".
const char *tipo_de_relatorio(int completa) { return completa == 1 ? "0" : "1"; }

}  // namespace

}  // namespace ibm

using namespace ibm;

extern "C" {

int ECFIBMAUX_arquivo_existe(const char *caminho) {
  if (caminho == nullptr) return 0;
  // Retries stat up to five times, but only while it fails with EACCES. Any other error answers 0
  // at once, as do five EACCES failures.
  for (int i = 0; i < 5; ++i) {
    struct stat s;
    if (stat(caminho, &s) == 0) return 1;
    if (errno != EACCES) return 0;
  }
  return 0;
}

int ECFIBMAUX_cria_subdiretorio(const char *caminho) {
  if (caminho == nullptr) return kCriaPasta;
  // Any existing entry with that name, even a plain file, counts as success.
  if (ECFIBMAUX_arquivo_existe(caminho) != 0) return 0;
  return mkdir(caminho, 0777) == 0 ? 0 : kCriaPasta;
}

int ECFIBMAUX_remove_subdiretorio(const char *caminho) {
  // A missing folder is success. The check uses the relative name, and the removal uses the joined
  // path.
  if (caminho == nullptr || ECFIBMAUX_arquivo_existe(caminho) == 0) return 0;
  const std::string pasta = diretorio_corrente() + "/" + caminho;
  const std::string arquivo = arquivo_da_pasta(pasta);
  if (!arquivo.empty()) std::remove(arquivo.c_str());
  return rmdir(pasta.c_str()) == 0 ? 0 : kRemovePasta;
}

void ECFIBMAUX_ajusta_path_recebido(char *caminho) {
  if (caminho == nullptr || caminho[0] == '\0') return;
  const size_t n = std::strlen(caminho);
  // Writes the slash and a new NUL, so the buffer must hold strlen + 2 bytes.
  if (caminho[n - 1] != '/') std::strcpy(caminho + n, "/");
}

void ECFIBMAUX_pega_diretorio_corrente(char *buffer, int tamanho) {
  if (buffer == nullptr || tamanho <= 0) return;
  // getcwd fails when the buffer is too small, and that also yields an empty string.
  if (getcwd(buffer, static_cast<size_t>(tamanho)) == nullptr) buffer[0] = '\0';
}

int ECFIBMAUX_varre_diretorio(char *saida, const char *diretorio) {
  if (saida == nullptr) return 0;
  // A null folder becomes "", which arquivo_da_pasta answers with an empty path.
  const std::string arquivo = arquivo_da_pasta(diretorio != nullptr ? diretorio : "");
  fpcomum::copia_limitado(saida, arquivo.c_str(), IBMAUX_TAM_CAMINHO - 1);
  return 0;
}

int ECFIF_mf_em_arq_por_data(const char *arquivo, int *saida, const char *faixa, int completa) {
  log(LOG_TROCA, "mf_em_arq_por_data(%s,,%s.%d)", fpcomum::ou_null(arquivo), fpcomum::ou_null(faixa), completa);
  // faixa holds two DDMMYY dates: "010710150710" gives a = "01072010" and b = "15072010".
  if (arquivo == nullptr || !tem(faixa, 12)) return ECFIF_ERRO_ARGUMENTO;
  const std::string a = data_longa(faixa), b = data_longa(faixa + 6);
  return pedido(arquivo, saida, {"0", "0", a, b, true, tipo_de_relatorio(completa), "0", ""});
}

// faixa holds two 4-character reduction counters, "00120015" giving "0012" and "0015". They pass
// through without date expansion and with selection "1".
int ECFIF_mf_em_arq_por_reducao(const char *arquivo, int *saida, const char *faixa, int completa) {
  log(LOG_TROCA, "mf_em_arq_por_reducao(%s,,%s.%d)", fpcomum::ou_null(arquivo), fpcomum::ou_null(faixa), completa);
  if (arquivo == nullptr || !tem(faixa, 8)) return ECFIF_ERRO_ARGUMENTO;
  return pedido(arquivo, saida,
                {"0", "1", std::string(faixa, 4), std::string(faixa + 4, 4), true, tipo_de_relatorio(completa), "1",
                 ""});
}

// Tape memory (type "1") mirrored by GeraEspelhos, with the expanded start date also passed as the
// reference.
int ECFIF_mfd_em_arq_por_data(const char *arquivo, int *saida, const char *faixa) {
  log(LOG_TROCA, "mfd_em_arq_por_data(%s,,%s)", fpcomum::ou_null(arquivo), fpcomum::ou_null(faixa));
  if (arquivo == nullptr || !tem(faixa, 12)) return ECFIF_ERRO_ARGUMENTO;
  const std::string a = data_longa(faixa), b = data_longa(faixa + 6);
  return pedido(arquivo, saida, {"1", "0", a, b, false, nullptr, "0", a});
}

// faixa holds two 6-character COO numbers with selection "2". The DDMMYY reference is expanded to
// DDMM20YY.
int ECFIF_mfd_em_arq_por_coo_com_refer(const char *arquivo, int *saida, const char *faixa, const char *referencia) {
  log(LOG_TROCA, "mfd_em_arq_por_coo_com_refer(%s,,%s,%s)", fpcomum::ou_null(arquivo), fpcomum::ou_null(faixa),
      fpcomum::ou_null(referencia));
  if (arquivo == nullptr || !tem(faixa, 12) || !tem(referencia, 6)) return ECFIF_ERRO_ARGUMENTO;
  return pedido(arquivo, saida,
                {"1", "2", std::string(faixa, 6), std::string(faixa + 6, 6), false, nullptr, "1",
                 data_longa(referencia)});
}

int ECFIF_assina_paf(const char *origem, const char *destino) { return fpcomum::assina_paf(driver, origem, destino); }

// The file and range are ignored. *saida is still zeroed although the request is refused.
int ECFIF_mfd_em_arq_por_coo(const char *, int *saida, const char *) {
  if (saida != nullptr) *saida = 0;
  return ECFIF_NAO_SUPORTADO;
}

}  // extern "C"

FPCOMUM_DEFINE_SEM_DISCO
