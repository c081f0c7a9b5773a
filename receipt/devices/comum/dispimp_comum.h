// What every device layer of the receipt-printer emulation shares: the option keys of "EMUL.INI", the vendor
// library bound by name, the classification of vendor results with the printer-failure notice, the model and
// barcode tables, the text forms of barcodes and QR codes, and a few text routines. A layer is its tables and
// the calls that differ; the way they are used is here. Linked statically into each library, never exported.
#ifndef RCPT_DISPIMP_COMUM_H
#define RCPT_DISPIMP_COMUM_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "dispimp.h"
#include "pvdynlib.h"

namespace dispimp {

// ---- Options --------------------------------------------------------------------------------------------------
// Each key is written with the prefix "FW_" and matched without regard to case; a switch must be the whole word,
// a value key starts it. What a key means, and its default, is the layer's.
struct Opcoes {
  int32_t flags;          // FLAGS=
  bool condensado;        // IMPRIME_CONDENSADO
  bool inverte_gaveta;    // INVERTE_GAVETA
  int32_t modelo;         // MODELO_IMPRESSORA=
  int32_t papel;          // PAPEL=
  bool porta_usb;         // PORTA_USB, or PORTA_COMUNIC=USB
  int32_t veloc_serial;   // VELOC_SERIAL=
  bool veloc_dada;
  int32_t tipo_codbar;    // TIPO_CODBAR=
  int32_t altura_codbar;  // ALTURA_CODBAR=
  int32_t largura_codbar; // LARGURA_CODBAR=
  int32_t log_biblioteca; // LOG_BIBLIOTECA=
  bool ativa_log;         // ATIVA_LOG
  bool verso_cheque;      // IMPRIME_VERSO_CHEQUE
  char linux_device[101]; // LINUX_DEVICE=
  bool linux_device_dado;
};
// Takes one option word; true when it was one of the keys above.
bool trata_opcao(Opcoes &o, const char *palavra);
// valor when minimo <= valor <= maximo, else padrao.
int na_faixa(int valor, int minimo, int maximo, int padrao);

// ---- The vendor library ----------------------------------------------------------------------------------------
// Bound by name at first use, one function slot at a time (ligacao.cpp: only the layers that bind one link it).
struct Biblioteca {
  const char *alias;
  const char *arquivo;
  int slots;
  VARIASLB *ligacao;  // made at first use, kept for the life of the library
};
// Stores the slot's function at funcao (the address of a function pointer): 0, or 20900 plus the binding code
// (20900 alone when the handle could not be made; the next call tries again).
int liga_funcao(Biblioteca &b, void *funcao, int slot, const char *nome);

// A vendor function and its fixed slot.
struct Funcao {
  int slot;
  const char *nome;
};
// The vendor function called with args, its raw result in resultado: 0, or the binding failure (20900 + n) and
// nothing called.
template <typename Fn, typename R, typename... Args>
int chama(Biblioteca &b, const Funcao &f, R &resultado, Args... args) {
  Fn *funcao = nullptr;
  const int c = liga_funcao(b, &funcao, f.slot, f.nome);
  if (c != 0) return c;
  resultado = funcao(args...);
  return 0;
}

// ---- Classification of vendor results -------------------------------------------------------------------------
// One row: the vendor results de..ate give the answer code.
struct Faixa {
  int de;
  int ate;
  int codigo;
};
// The connection a classification may drop: the connected flag and how to close it (null: nothing to call).
struct Conexao {
  bool conectada;
  void (*fecha)();
};
// The code of the first row holding the result, 1177 when none does. A printer failure (37, 39, 40, 41, 43)
// with the connection up closes it, shows "ImpressoraFalhou" for 5 seconds and clears the notice; the flag ends
// cleared in any case.
int classifica(int resultado, const Faixa *tabela, size_t linhas, Conexao &conexao);
bool falha_de_impressora(int codigo);
// The same with the layer's table, its connected flag and how it closes.
template <size_t N>
int classifica(int resultado, const Faixa (&tabela)[N], bool &conectada, void (*fecha)()) {
  Conexao c{conectada, fecha};
  const int codigo = classifica(resultado, tabela, N, c);
  conectada = c.conectada;
  return codigo;
}
constexpr int kNaoClassificado = 1177;

// ---- Models ----------------------------------------------------------------------------------------------------
struct Modelo {
  int chave;                  // MODELO_IMPRESSORA= (or a layer's own key)
  const char *nome;
  uint8_t colunas_normal;
  uint8_t colunas_condensado;
  uint8_t guilhotina;
  uint8_t linhas_corte;
  uint8_t cmc7;
  uint8_t recursos;           // bit 0 cheques, bit 1 authentication
};
// The record of the identified model.
struct RegistroModelo {
  char nome[33];
  uint8_t colunas;
  uint8_t guilhotina;
  uint8_t linhas_corte;
  uint8_t cmc7;
  uint8_t recursos;
};
// The first row of the key, or null.
const Modelo *acha_modelo(const Modelo *tabela, size_t linhas, int chave);
// Fills the record from the row (columns condensed or normal, clamped to maximo; the name cut at tam_nome):
// 0, or 39 when no row has the key (the record unchanged).
int identifica_modelo(const Modelo *tabela, size_t linhas, int chave, bool condensado, int maximo, size_t tam_nome,
                      RegistroModelo &registro);

// ---- Barcodes --------------------------------------------------------------------------------------------------
// The core's types: 1 EAN-8, 2 EAN-13, 3 CODE 39, 4 CODE 128, 5 CODABAR, 6 ITF.
struct TipoCodbar {
  int tipo;
  int minimo;           // the shortest code accepted (the longest when shorter ones are not)
  int maximo;
  bool so_digitos;
  int codigo_fornecedor;  // the vendor's (or the command's) code for the type
};
const TipoCodbar *acha_codbar(const TipoCodbar *tabela, size_t linhas, int tipo);
// The answer to the core's barcode-capability query: the longest code of the type's row (type 0: padrao), or
// kCodbarNaoSuportado when the table has no row for it.
constexpr int kCodbarNaoSuportado = 22;
int maximo_codbar(const TipoCodbar *tabela, size_t linhas, int padrao, int tipo);
enum class Conferencia { kAceito, kTamanho, kNaoDigito };
Conferencia confere_codbar(const TipoCodbar &tipo, const char *codigo);
// The checks before a barcode is printed: type 0 becomes padrao, and with sem_digito an EAN-8 code of 8
// characters or an EAN-13 code of 13 loses its last (the check digit the printer adds itself). The answer when
// nothing is to be printed (0: a type not in the table or a length refused; 1: a non-digit in a digits-only
// code), -1 when the code is to be printed.
int prepara_codbar(const TipoCodbar *tabela, size_t linhas, int padrao, bool sem_digito, int &tipo,
                   std::string &codigo);
// A code as the libraries that take CODE 128 in code set C want it: "{C" before a CODE 128 code, the letter A
// before and after a CODABAR code, and a '0' before a CODE 128 or ITF code of odd length.
std::string dados_codbar(int tipo, const std::string &codigo);
// True when the code holds decimal digits only (an empty one too).
bool so_digitos(const char *codigo);

// ---- "CODBAR91.CFG" -------------------------------------------------------------------------------------------
// The barcode settings file of the working folder (first token of each line; "REM" lines skipped), each key
// taken only within its range (BARRA_CODBAR= from the layer's smallest width to 6), else the value stays.
struct AjustesCodbar91 {
  int altura;   // ALTURA_CODBAR=, 1 to 255
  int largura;  // BARRA_CODBAR=
  int fonte;    // FONTE_CODBAR=, 0 to 1
  int posicao;  // POSTXT_CODBAR=, 0 to 3
};
AjustesCodbar91 le_codbar91(AjustesCodbar91 padrao, int largura_minima);
// One word of the file: true when it was one of the keys.
bool trata_codbar91(AjustesCodbar91 &a, const char *palavra, int largura_minima);

// ---- Text forms ------------------------------------------------------------------------------------------------
// For a model that cannot print a barcode or a QR code: the lines go to DISPIMP_imprime_linha.
void imprime_codbar_como_texto(int tipo, const char *codigo, int colunas);
void imprime_qrcode_como_texto(const char *texto, int colunas);
// n empty lines through DISPIMP_imprime_linha, stopping at the first that fails; false when one failed.
bool imprime_linhas_vazias(int n);

// ---- Line buffers -----------------------------------------------------------------------------------------------
// Lines gathered for the vendor library to print as one block (tagged or plain text), never past N characters.
template <size_t N>
struct Buffer {
  char dados[N + 1];
  size_t tamanho;

  void esvazia() {
    tamanho = 0;
    dados[0] = '\0';
  }
  void acrescenta(char c) {
    if (tamanho >= N) return;
    dados[tamanho++] = c;
    dados[tamanho] = '\0';
  }
  void acrescenta(const char *t) {
    for (; *t != '\0'; ++t) acrescenta(*t);
  }
  // A line's characters, each followed by a blank in an expanded line, stopping once colunas characters (the
  // blanks included) were written.
  void linha(const std::string &texto, bool expandido, int colunas) {
    int escritos = 0;
    for (char c : texto) {
      if (escritos >= colunas) break;
      acrescenta(c);
      ++escritos;
      if (expandido) {
        acrescenta(' ');
        ++escritos;
      }
    }
  }
};

// ---- Routines --------------------------------------------------------------------------------------------------
// At most n characters of texto (stopping at its end) into destino of n + 1 bytes, terminated.
void copia(char *destino, const char *texto, size_t n);
void remove_brancos_finais(char *texto);
// The text up to its first newline, at most largura characters, each folded by Z8859_filtra_carac when dobra,
// without trailing blanks.
std::string corta_linha(const char *texto, int largura, bool dobra);
bool arquivo_existe(const char *nome);
// A CMC-7 line as the core takes it: blanks dropped, each character of de replaced by the one at its place in
// para, the rest unchanged; destino holds at most tamanho - 1 characters and the terminating NUL.
void converte_cmc7(const char *linha, char *destino, size_t tamanho, const char *de, const char *para);
// The device name of a serial port number (1 to 8) from the layer's table of eight; the first for any other.
const char *nome_porta(const char *const (&tabela)[8], int porta);

}  // namespace dispimp

#endif
