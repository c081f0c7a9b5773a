// The spool simulator's device layer: no printer, only the emulated printer's numbered files. Lines and feeds are
// appended to file 1, barcodes, QR codes, cheques and formatted texts become framed text lines there, the drawer
// is file 5, paper is file 2, and an authentication is a text block in file 7 handed to the simulator program
// through the flag files 12 to 15.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "dispimp_comum.h"
#include "pvserial.h"
#include "spool.h"

namespace spool {

namespace {

constexpr int kVariante = 91;
constexpr int kSpoolFalhou = 40;  // the line spool could not be opened or written
constexpr int kLinhasAntesCorte = 8;
constexpr int kAvancoDoCorte = 6;
constexpr int kColunasAutenticacao = 79;
constexpr int kEsperaSimuladorMs = 2000;
constexpr int kEsperasSimulador = 12;
constexpr int kSatTextoFormatado = 9940;
constexpr unsigned char kLigaExpandido1 = 0xEC;
constexpr unsigned char kDesligaExpandido1 = 0xED;
constexpr unsigned char kLigaExpandido2 = 0xEE;
constexpr unsigned char kDesligaExpandido2 = 0xEF;
constexpr const char kFecho[] = "----------------------------------------";  // 40

void linha(const char *texto) { DISPIMP_imprime_linha(texto, 0); }

// The frame's end: the closing line and an empty one.
void fecha_moldura() {
  linha(kFecho);
  linha("");
}

// The text in pieces of at most 56 characters, one a line; with linhas, split at every newline first (an empty
// piece between two newlines is an empty line), and a piece that begins with '!' printed expanded without it.
void em_pedacos(const char *texto, bool linhas, bool marca_expandida) {
  const std::string t = texto != nullptr ? texto : "";
  size_t inicio = 0;
  while (inicio < t.size()) {
    size_t fim = linhas ? t.find('\n', inicio) : std::string::npos;
    if (fim == std::string::npos) fim = t.size();
    const std::string parte = t.substr(inicio, fim - inicio);
    if (parte.empty()) linha("");
    for (size_t p = 0; p < parte.size(); p += kColunas) {
      const std::string pedaco = parte.substr(p, kColunas);
      if (marca_expandida && pedaco[0] == '!') {
        DISPIMP_imprime_linha(pedaco.c_str() + 1, 1);
      } else {
        linha(pedaco.c_str());
      }
    }
    inicio = fim + 1;
  }
}

// The text block: newlines as CR LF, the expansion marks dropped, every byte after an opening mark (up to the
// closing one) preceded by a blank. Twice the text's length is always room enough.
std::string converte_bloco(const char *texto, bool &sem_memoria) {
  const size_t n = std::strlen(texto);
  char *buffer = new (std::nothrow) char[2 * n + 1];
  sem_memoria = buffer == nullptr;
  if (sem_memoria) return std::string();
  size_t k = 0;
  bool expandido = false;
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(texto[i]);
    if (c == kLigaExpandido1 || c == kLigaExpandido2) {
      expandido = true;
    } else if (c == kDesligaExpandido1 || c == kDesligaExpandido2) {
      expandido = false;
    } else if (c == '\n') {
      buffer[k++] = '\r';
      buffer[k++] = '\n';
    } else {
      if (expandido) buffer[k++] = ' ';
      buffer[k++] = static_cast<char>(c);
    }
  }
  std::string bloco(buffer, k);
  delete[] buffer;
  return bloco;
}

}  // namespace

}  // namespace spool

using namespace spool;

extern "C" {

// ---- Start and configuration -----------------------------------------------------------------------------------

// The layer has no options of its own: a word is offered to the serial layer and counts as taken either way.
int DISPIMP_tratou_argumento(const char *opcao) {
  if (opcao != nullptr) SERIPC_tratou_argumento(opcao);
  return 1;
}

void DISPIMP_inicia(void) { KTRCB_prepara_comando(1); }

void DISPIMP_escalador(void) {}

int DISPIMP_processa_comando(int codigo, const char *texto, char *resposta, int *tam_resposta) {
  return KTRCB_processa_comando(codigo, texto, resposta, tam_resposta, nullptr);
}

// ---- Printing ----------------------------------------------------------------------------------------------------

int DISPIMP_imprime_linha(const char *texto, int expandido) {
  char saida[2 * kColunas + 3];
  size_t k = 0;
  const char *t = texto != nullptr ? texto : "";
  for (size_t i = 0; t[i] != '\0' && t[i] != '\n' && k < static_cast<size_t>(kColunas); ++i) {
    if (expandido != 0) {
      if (k + 2 > static_cast<size_t>(kColunas)) break;
      saida[k++] = ' ';
    }
    saida[k++] = t[i];
  }
  saida[k++] = '\r';
  saida[k++] = '\n';
  // Not 1: the core sends a line answered 1 again, for ever on a full disk or a vanished folder.
  return KTRCB_acrescenta_arquivo(kLinhas, saida, static_cast<int>(k), 1) == 0 ? 0 : kSpoolFalhou;
}

void DISPIMP_corta(int16_t n) {
  const int linhas = n > 0 ? n : n == 0 ? kAvancoDoCorte : 0;
  for (int i = 0; i < linhas; ++i) KTRCB_acrescenta_arquivo(kLinhas, " \r\n", 3, 0);
}

void DISPIMP_abre_gaveta(void) { KTRCB_cria_sinalizador(kGaveta); }

int DISPIMP_imprime_logotipo(void) { return 0; }

int DISPIMP_imprime_codbar(int tipo, const char *codigo) {
  char titulo[] = "---- C\xF3" "digo de barras[TT] --------------";
  titulo[22] = static_cast<char>('0' + tipo / 10 % 10);
  titulo[23] = static_cast<char>('0' + tipo % 10);
  char texto[kColunas + 1];
  dispimp::copia(texto, codigo, kColunas);
  linha("");
  linha(titulo);
  linha(texto);
  fecha_moldura();
  return 1;
}

int DISPIMP_imprime_qrcode(const char *texto) {
  linha("");
  linha("---- QR Code ---------------------------");
  em_pedacos(texto, false, false);
  fecha_moldura();
  return 1;
}

int DISPIMP_imprime_qrcode_texto(const char *qrcode, const char *texto) {
  if (qrcode == nullptr || qrcode[0] == '\0') return 0;
  linha("");
  linha("---- QR Code com texto------------------");
  em_pedacos(qrcode, false, false);
  linha("---- Texto ao lado ---------------------");
  em_pedacos(texto, true, true);
  linha("---- Fim do QR Code com texto ----------");
  linha("");
  return 1;
}

int DISPIMP_imprime_extrato_sat(int codigo, const char *caminho) {
  // This layer prints no SAT receipt, only the formatted text.
  if (caminho == nullptr || caminho[0] == '\0') return codigo == kSatTextoFormatado ? 0 : 2;
  if (codigo != kSatTextoFormatado) return 1;
  linha("");
  linha("---- Texto formatado -------------------");
  em_pedacos(caminho, true, false);
  fecha_moldura();
  return 0;
}

int DISPIMP_imprime_autenticacao(const char *texto) {
  bool sem_memoria = false;
  const std::string bloco = converte_bloco(texto != nullptr ? texto : "", sem_memoria);
  if (sem_memoria) return 1;
  const bool simulador = KTRCB_existe_arquivo(kOcioso) != 0;
  if (simulador) KTRCB_renomeia_arquivo(kOcioso, kPedido);
  // A block that could not be written is not done, whatever the simulator answers.
  const bool gravado = KTRCB_grava_arquivo(kBloco, bloco.data(), static_cast<int>(bloco.size())) == 0;
  if (!simulador) return gravado ? 0 : 1;
  for (int i = 0; i < kEsperasSimulador && KTRCB_existe_arquivo(kOcioso) == 0; ++i) KTRCB_espera(kEsperaSimuladorMs);
  int r = 0;
  if (KTRCB_existe_arquivo(kFeito) != 0) {
    KTRCB_remove_arquivo(kFeito);
  } else if (KTRCB_existe_arquivo(kFalhou) != 0) {
    KTRCB_remove_arquivo(kFalhou);
    r = 1;
  }
  return gravado ? r : 1;
}

int DISPIMP_prepara_autenticacao(int, int, int, int flag) {
  KTRCB_guarda_autenticacao(kColunasAutenticacao, flag != 0 ? 13 : 2);
  return 0;
}

int DISPIMP_imprime_cheque(const char *banco, const char *valor, const char *data, const char *favorecido,
                           const char *cidade, const char *) {
  auto ou_vazio = [](const char *t) { return t != nullptr ? t : ""; };
  char texto[4 * kColunas];
  linha("");
  linha("---- CHEQUE ----------------------------");
  std::snprintf(texto, sizeof texto, "Banco : %s     Valor: %s", ou_vazio(banco), ou_vazio(valor));
  linha(texto);
  std::snprintf(texto, sizeof texto, "Favor.: %s", ou_vazio(favorecido));
  linha(texto);
  std::snprintf(texto, sizeof texto, "Cidade: %s", ou_vazio(cidade));
  linha(texto);
  std::snprintf(texto, sizeof texto, "Data  : %s", ou_vazio(data));
  linha(texto);
  fecha_moldura();
  return 0;
}

int DISPIMP_le_cmc7(char *) { return 1; }

// ---- Status and description ------------------------------------------------------------------------------------

int DISPIMP_estado_papel(void) { return KTRCB_existe_arquivo(kPapel) != 0 ? 0 : 1; }

int DISPIMP_byte_estado(void) {
  return 124 + (KTRCB_existe_arquivo(kPapel) != 0 ? 0 : 2) + (KTRCB_existe_arquivo(kGaveta) != 0 ? 1 : 0);
}

int DISPIMP_colunas(void) { return kColunas; }
int DISPIMP_numero_variante(void) { return kVariante; }
int DISPIMP_recursos(void) { return 3; }
int DISPIMP_tem_cheque(void) { return 1; }
int DISPIMP_tem_guilhotina(void) { return 0; }
int DISPIMP_linhas_antes_corte(void) { return kLinhasAntesCorte; }
int DISPIMP_tem_cmc7(void) { return 0; }

void DISPIMP_nome_modelo(char *buffer, int tamanho) {
  if (buffer != nullptr && tamanho > 0) buffer[0] = '\0';
}

int DISPIMP_suporta_codbar(int) { return dispimp::kCodbarNaoSuportado; }

void DISPIMP_texto_recursos(char *buffer, int tamanho) {
  if (buffer != nullptr && tamanho > 0) dispimp::copia(buffer, "1;504", static_cast<size_t>(tamanho - 1));
}

}  // extern "C"
