// The application as a receipt-printer emulation library sees it: the library loaded by name (as the receipt
// driver loads it), its KTRCB_ entries found by name, and one command at a time with its answer. The sale script
// is what every receipt library runs end to end: a day from the start to the Z reduction on a fresh device.
#ifndef PVTEST_RECIBO_H
#define PVTEST_RECIBO_H

#include <string>
#include <vector>

namespace pvtest {

struct RespostaRecibo {
  int codigo;
  std::string bytes;
};

class BibliotecaRecibo {
 public:
  // Loads the library by file name (RTLD_GLOBAL, as the worst case for libraries that must stay apart); false
  // when it or one of the entries is missing (erro() tells why).
  bool carrega(const std::string &arquivo);
  ~BibliotecaRecibo();
  const std::string &erro() const { return erro_; }
  void *handle() const { return handle_; }

  RespostaRecibo executa(int codigo, const std::string &texto = "");
  int acerta_porta_serial(int porta);
  int descreve(const char *caminho, int completo);
  std::string versao_interna();
  std::string versao_da_biblioteca();
  // The exported id text as the loader finds it in this library.
  const char *texto_id_versao() const;

 private:
  void *handle_ = nullptr;
  std::string erro_;
  int (*executa_)(int, const char *, char *, int *) = nullptr;
  int (*acerta_porta_)(int) = nullptr;
  int (*descreve_)(const char *, int) = nullptr;
  const char *(*versao_interna_)() = nullptr;
  const char *(*versao_biblioteca_)() = nullptr;
  const char *texto_id_ = nullptr;
};

// One step of a script: the command, its text, the answer it must give.
struct PassoRecibo {
  int codigo;
  std::string texto;
  int resposta;
};

// A printed-line argument of n columns: the left text, blanks, and the right part (amount, code, mark).
std::string linha_recibo(const std::string &esquerda, const std::string &direita, int colunas);

// The sale script at the library's column count: mode 2, the tables (ICMS 18.00, ISS 5.00, cash, two voucher
// types), "INÍCIO DE DIA", a receipt of two items with a discount on the second, its total, a cash payment
// with change, its authentication and its closing; a barcode, a QR code; a voucher of the first type with one
// line; the drawer; an X reading and the Z reduction. Every answer is 0.
std::vector<PassoRecibo> roteiro_venda(int colunas);

// What the vendor libraries print beyond the sale script: a CODE 128 code, a QR code with a side text, the logo
// and a SAT receipt (the files "KT7V_LOGO_C.BMP" and "cfe.xml" are written here), two lines fed and the cut;
// every answer 0 but the SAT receipt's (19 where the library prints none).
std::vector<PassoRecibo> roteiro_graficos(int resposta_sat = 0);

// The approved page of a library (a file below the source tree); with PV_APROVA set in the environment the page
// given becomes the approved one first (to review the change in the tree).
std::string pagina_aprovada(const std::string &arquivo, const std::string &pagina);

// The installation of the script's receipts ("KTRCB.CFG" in the working folder: a header line and an
// establishment line), and the spool library's approved line spool of the script's day on it.
void grava_instalacao_recibo();
std::string spool_aprovado();

// Runs the steps; the steps whose answer differed, as "index code text: got/expected" (empty: all as expected).
std::vector<std::string> roda_roteiro(BibliotecaRecibo &b, const std::vector<PassoRecibo> &passos);

}  // namespace pvtest

#endif
