// The application-like harness of the receipt-printer emulation libraries and the sale script.
#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "pvktrcb.h"
#include "pvtest_conteudo.h"
#include "pvtest_recibo.h"

namespace pvtest {

namespace {

// Looks up one entry into the typed pointer f. On a miss only the first missing name is kept, so
// erro names the earliest absent entry.
template <typename F>
bool pega(void *h, F &f, const char *nome, std::string &erro) {
  f = reinterpret_cast<F>(dlsym(h, nome));
  if (f == nullptr && erro.empty()) erro = std::string("no ") + nome;
  return f != nullptr;
}

}  // namespace

bool BibliotecaRecibo::carrega(const std::string &arquivo) {
  // RTLD_NOW resolves all symbols at load, so a library with unresolved dependencies fails here
  // rather than at its first call.
  handle_ = dlopen(arquivo.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (handle_ == nullptr) {
    const char *e = dlerror();
    erro_ = e != nullptr ? e : "dlopen";
    return false;
  }
  // Every lookup runs even after one fails, so each found pointer is set, and the result is true
  // only when none was missing. For example, a library without KTRCB_descreve gives false with "no
  // KTRCB_descreve".
  erro_.clear();
  pega(handle_, executa_, "KTRCB_executa_comando", erro_);
  pega(handle_, acerta_porta_, "KTRCB_acerta_porta_serial", erro_);
  pega(handle_, descreve_, "KTRCB_descreve", erro_);
  pega(handle_, versao_interna_, "KTRCB_versao_interna", erro_);
  pega(handle_, versao_biblioteca_, "KTRCB_versao_da_biblioteca", erro_);
  pega(handle_, texto_id_, "KTRCB_texto_id_versao", erro_);
  return erro_.empty();
}

BibliotecaRecibo::~BibliotecaRecibo() {
  // Left loaded: a library's exit handlers may still run at the process's end.
}

RespostaRecibo BibliotecaRecibo::executa(int codigo, const std::string &texto) {
  char resposta[KTRCB_TAM_RESPOSTA] = {};
  int tam = 0;
  // Calls through the pointer with no null check, so carrega must have succeeded first. The zeroed
  // buffer and the clamp make a negative size give an empty byte string.
  const int r = executa_(codigo, texto.c_str(), resposta, &tam);
  return {r, std::string(resposta, static_cast<size_t>(tam > 0 ? tam : 0))};
}

int BibliotecaRecibo::acerta_porta_serial(int porta) { return acerta_porta_(porta); }

int BibliotecaRecibo::descreve(const char *caminho, int completo) { return descreve_(caminho, completo); }

std::string BibliotecaRecibo::versao_interna() { return versao_interna_(); }

std::string BibliotecaRecibo::versao_da_biblioteca() { return versao_biblioteca_(); }

const char *BibliotecaRecibo::texto_id_versao() const { return texto_id_; }

// Pads with blanks so the line is exactly colunas wide when both parts fit, and joins them with no
// blank when they do not. For example, ("ABC", "1,00", 10) uses 7 columns and inserts 3 blanks.
std::string linha_recibo(const std::string &esquerda, const std::string &direita, int colunas) {
  const size_t n = static_cast<size_t>(colunas);
  const size_t usados = esquerda.size() + direita.size();
  return esquerda + std::string(usados < n ? n - usados : 0, ' ') + direita;
}

// Every step expects 0. Only the steps built with linha_recibo depend on n, so the same script
// serves any column count.
std::vector<PassoRecibo> roteiro_venda(int n) {
  return {
      {KTRCB_MODO_2, "", 0},
      {'Z', "001800", 0},
      {'Z', "100500", 0},
      {'W', "P01DINHEIRO", 0},
      {'W', "+01SUPRIMENTO", 0},
      {'W', "-02SANGRIA", 0},
      {'1', "", 0},
      {'8', "", 0},
      {';', linha_recibo("ABCDARROZ 5KG", "10,00 F#", n), 0},
      {';', linha_recibo("ABCDFEIJAO T18.00%", "20,00 T#", n), 0},
      {'<', linha_recibo("DESCONTO T18.00%", "2,00 T ", n), 0},
      {'O', "", 0},
      {'i', linha_recibo("01 DINHEIRO", "50,00   ", n), 0},
      {'n', "]CONFERIDO", 0},
      {'9', "", 0},
      {'w', "027891000100103", 0},
      {'y', "0000PEDIDO 42 CONFIRMADO", 0},
      {'y', "9999", 0},
      {'7', "01", 0},
      {';', linha_recibo("TROCO INICIAL", "100,00   ", n), 0},
      {'9', "", 0},
      {'T', "", 0},
      {'3', "", 0},
      {'4', "", 0},
  };
}

std::vector<PassoRecibo> roteiro_graficos(int resposta_sat) {
  // The two files are written into the working folder when the script is built, before any step
  // that names them runs.
  std::ofstream("KT7V_LOGO_C.BMP") << "BM";
  std::ofstream("cfe.xml") << "<CFe><infCFe/></CFe>";
  return {
      {'w', "04PEDIDO42", 0},
      {'y', "00000018HTTPS://SAT.SEF.BRCONSULTE PELO QR", 0},
      {'y', "9998", 0},
      {'y', "0000LOGO", 0},
      {'y', "9921", 0},
      {'y', "0000cfe.xml", 0},
      {'y', "9910", resposta_sat},
      {'U', "02", 0},
      {'U', "00", 0},
  };
}

std::string pagina_aprovada(const std::string &arquivo, const std::string &pagina) {
  const char *fonte = std::getenv("PV_SOURCE_DIR");
  const std::string caminho = std::string(fonte != nullptr ? fonte : ".") + "/" + arquivo;
  // With PV_APROVA set, the given page overwrites the approved file, so the read that follows
  // returns that page. Without PV_SOURCE_DIR the path is relative to the working folder.
  if (std::getenv("PV_APROVA") != nullptr) std::ofstream(caminho, std::ios::binary) << pagina;
  return conteudo(caminho);
}

void grava_instalacao_recibo() {
  std::ofstream("KTRCB.CFG") << "CABECALHO1=MORVATH SUPERMERCADOS LTDA\nESTABELECIMENTO1=RUA DAS FLORES 100\n";
}

std::string spool_aprovado() {
  const char *fonte = std::getenv("PV_SOURCE_DIR");
  return conteudo(std::string(fonte != nullptr ? fonte : ".") + "/receipt/devices/spool/tests/venda.txt");
}

std::vector<std::string> roda_roteiro(BibliotecaRecibo &b, const std::vector<PassoRecibo> &passos) {
  std::vector<std::string> erros;
  for (size_t i = 0; i < passos.size(); ++i) {
    const PassoRecibo &p = passos[i];
    // Only the answer code is compared, not the answer bytes, and every step runs even after a
    // mismatch.
    const int r = b.executa(p.codigo, p.texto).codigo;
    if (r != p.resposta) {
      // Codes below 128 are shown as their character and others in decimal. For example, step 1
      // answering 5 gives "1 Z 001800: 5/0".
      erros.push_back(std::to_string(i) + " " + (p.codigo < 128 ? std::string(1, static_cast<char>(p.codigo))
                                                                  : std::to_string(p.codigo)) +
                      " " + p.texto + ": " + std::to_string(r) + "/" + std::to_string(p.resposta));
    }
  }
  return erros;
}

}  // namespace pvtest
