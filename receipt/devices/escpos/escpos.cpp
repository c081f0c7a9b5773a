// The ESC/POS device layer of libpvrcpt_escpos: no vendor library, ESC/POS bytes written to the port. Its models,
// the start, lines, feeds and cuts, the drawer, the paper and drawer sensors read by status queries, barcodes
// (tuned by "CODBAR91.CFG") and QR codes.
#include <cstdio>
#include <cstring>

#include "escpos.h"
#include "pvargs.h"
#include "pvcharset.h"
#include "pvktrcb.h"
#include "pvserial.h"

namespace escpos {

// Every entry point shares this state: nothing is open or identified before the first call, and
// usb -1 means there is no USB descriptor.
Estado estado = {{}, {}, false, 0, false, false, false, false, 0, -1};

namespace {

constexpr int kVariante = 91;
constexpr int kColunasPadrao = 58;
// kMaxColunas bounds the line and barcode buffers below, which hold 58 characters plus the NUL.
constexpr int kMaxColunas = 58;
constexpr size_t kTamNome = 20;
constexpr int kPausaInicioMs = 1200;
constexpr int kPausaGavetaMs = 100;
constexpr int kColunasAutenticacao = 79;
constexpr int kPapelSensor = 1;       // PAPEL=1: read the paper sensor
constexpr int kPapelFim = 0x6C;       // paper near end or end
// kBitGaveta is tested in the answer to status query 1, and a clear bit, flipped by
// inverte_gaveta, sets the drawer flag.
constexpr int kBitGaveta = 0x04;

// Key, name, columns of font A and of font B, cutter, lines before cut, CMC-7, capabilities.
constexpr dispimp::Modelo kModelos[] = {
    {0, "EPSON", 40, 56, 1, 6, 0, 0},
    {1, "ESC/POS", 40, 56, 1, 6, 0, 0},
    {2, "PERTO SELFCHECKOUT", 48, 57, 1, 6, 0, 0},
    {3, "TANCA TP-650", 48, 64, 1, 0, 0, 0},
    {4, "KOP-3S01", 40, 56, 1, 6, 0, 0},
};

// The "PERTO SELFCHECKOUT" checks only the digits of its table.
constexpr dispimp::TipoCodbar kCodbarPerto[] = {
    {1, 8, 8, true, 0}, {2, 13, 13, true, 0}, {3, 1, 28, false, 0},
    {4, 1, 50, false, 0}, {5, 1, 28, false, 0}, {6, 1, 30, true, 0},
};
// The longest codes the "TANCA TP-650" reports.
constexpr int kSuporteTanca[] = {7, 12, 15, 44, 20, 30};

// This is the element count of a C array, taken at compile time.
template <typename T, size_t N>
constexpr size_t linhas(const T (&)[N]) {
  return N;
}

// No slip station: an authentication prepared is taken and nothing printed.
bool autenticacao_preparada = false;

// "CODBAR91.CFG", read again before every barcode.
AjustesCodbar le_ajustes_codbar() {
  // The file is read again for every barcode, so a changed file takes effect at the next code.
  const dispimp::AjustesCodbar91 a = dispimp::le_codbar91({48, 3, 1, 0}, 2);
  return {a.largura, a.altura, a.posicao, a.fonte};
}

// Lines are sent as text up to 58 characters, folded for the "TANCA TP-650", without the blanks at the end.
void envia_linha(const char *texto, int expandido, bool dobra) {
  char linha[kMaxColunas + 1];
  // At most 58 characters are copied, so longer text is cut rather than wrapped.
  dispimp::copia(linha, texto, kMaxColunas);
  if (dobra) {
    for (char *p = linha; *p != '\0'; ++p) *p = static_cast<char>(Z8859_filtra_carac(static_cast<unsigned char>(*p)));
  }
  dispimp::remove_brancos_finais(linha);
  // Identification sets estado.fonte_a for the model; if it fails, the last value stays (false at
  // start), so the line goes out in font B.
  modelo_ok();
  envia(escpos::linha(linha, expandido != 0, estado.fonte_a, espacamento()));
}

int linha_livre(const char *texto, int expandido) {
  // The core's own lines come through here unfolded for every model, and the result is always 0.
  envia_linha(texto, expandido, false);
  return 0;
}

void linha_vazia() { envia_linha("", 0, false); }

int imprime_codbar_perto(int tipo, const char *codigo) {
  // Types 1, 3, 4 and 5 become 6 before the default is taken, so only tipo 0 can still reach the
  // ESC ( B form of type 4 or keep types 1, 3 and 5.
  if (tipo == 1 || tipo == 3 || tipo == 4 || tipo == 5) tipo = 6;
  if (tipo == 0) tipo = estado.opcoes.tipo_codbar;
  const dispimp::TipoCodbar *t = dispimp::acha_codbar(kCodbarPerto, linhas(kCodbarPerto), tipo);
  // An unknown type is refused with 0, and a code with non-digits where digits are required
  // returns 1 with nothing printed.
  if (t == nullptr) return 0;
  if (t->so_digitos && !dispimp::so_digitos(codigo)) return 1;
  const int altura = dispimp::na_faixa(estado.opcoes.altura_codbar, 1, 10, 8);
  const int largura = dispimp::na_faixa(estado.opcoes.largura_codbar, 2, 4, 2);
  char texto[kMaxColunas + 1];
  dispimp::copia(texto, codigo, static_cast<size_t>(DISPIMP_colunas()));
  // Any type other than 2, 4 and 6 still goes out in the ESC | 1 form, but it reports 0 and no
  // blank line follows.
  const bool conhecido = tipo == 2 || tipo == 4 || tipo == 6;
  envia(codbar_perto(conhecido ? tipo : 6, texto, altura, largura));
  if (!conhecido) return 0;
  linha_vazia();
  return 1;
}

}  // namespace

int espacamento() {
  // Before the start the spacing is 56, which matches the initialisation bytes sent then; after it
  // the spacing is 24 for the KOP-3S01 and 40 otherwise.
  if (!estado.iniciado) return 56;
  return estado.opcoes.modelo == kChaveKop ? 24 : 40;
}

bool modelo_ok() {
  // The result stays cached until abre reopens the port and clears identificado, and a closed port
  // is never opened here.
  if (estado.identificado) return true;
  if (!estado.aberta) return false;
  const int chave = estado.opcoes.modelo;
  // Font A for the "PERTO SELFCHECKOUT" and before the start, font B (the larger count) otherwise.
  const bool fonte_b = chave != kChavePerto && estado.iniciado;
  if (dispimp::identifica_modelo(kModelos, linhas(kModelos), chave, fonte_b, kMaxColunas, kTamNome, estado.modelo) !=
      0) {
    return false;
  }
  estado.chave = chave;
  estado.fonte_a = !fonte_b;
  estado.identificado = true;
  return true;
}

}  // namespace escpos

using escpos::estado;

extern "C" {

// ---- Start and configuration -----------------------------------------------------------------------------------

int DISPIMP_tratou_argumento(const char *opcao) {
  // Every option is reported as handled, and a null option is ignored.
  if (opcao != nullptr) dispimp::trata_opcao(estado.opcoes, opcao);
  return 1;
}

void DISPIMP_inicia(void) {
  // iniciado is set before the port opens so that any initialisation bytes queued by envia use the
  // started spacing.
  estado.iniciado = true;
  escpos::abre();
  KTRCB_espera(escpos::kPausaInicioMs);
  // abre has just cleared inicializada; setting it here keeps envia from queuing a second
  // initialisation in front of the one sent below.
  estado.inicializada = true;
  escpos::envia(escpos::inicializacao(true));
  KTRCB_espera(escpos::kPausaInicioMs);
  // The start waits for the bytes to leave, then drops whatever the printer sent back meanwhile.
  escpos::esvazia();
  escpos::limpa_recepcao();
  KTRCB_prepara_comando(1);
}

void DISPIMP_escalador(void) { SERIPC_escalador(); }

int DISPIMP_processa_comando(int codigo, const char *texto, char *resposta, int *tam_resposta) {
  return KTRCB_processa_comando(codigo, texto, resposta, tam_resposta, escpos::linha_livre);
}

// ---- Printing ----------------------------------------------------------------------------------------------------

int DISPIMP_imprime_linha(const char *texto, int expandido) {
  // Only the TANCA TP-650 has each byte passed through Z8859_filtra_carac.
  escpos::envia_linha(texto, expandido, estado.opcoes.modelo == escpos::kChaveTanca);
  return 0;
}

void DISPIMP_corta(int16_t n) {
  // A positive count only feeds that many lines, masked to a byte, and does not cut.
  if (n > 0) {
    escpos::envia(escpos::avanco(n));
    return;
  }
  // Otherwise the model's lines before cut are fed, which is none for the TANCA TP-650 or an
  // unidentified model, and then GS V 1 cuts.
  const int linhas = DISPIMP_linhas_antes_corte();
  if (linhas > 0) escpos::envia(escpos::avanco(linhas));
  escpos::envia(escpos::corte());
}

void DISPIMP_abre_gaveta(void) {
  // Both pins are pulsed, then a 100 ms pause follows.
  escpos::envia(escpos::gaveta(0));
  escpos::envia(escpos::gaveta(1));
  KTRCB_espera(escpos::kPausaGavetaMs);
}

int DISPIMP_imprime_logotipo(void) { return 0; }

int DISPIMP_imprime_codbar(int tipo, const char *codigo) {
  // An empty code returns 1 with nothing printed, and a port that will not open returns 0.
  if (codigo == nullptr || codigo[0] == '\0') return 1;
  if (!escpos::abre()) return 0;
  escpos::modelo_ok();
  if (estado.opcoes.modelo == escpos::kChavePerto) return escpos::imprime_codbar_perto(tipo, codigo);
  if (tipo == 0) tipo = estado.opcoes.tipo_codbar;
  const dispimp::TipoCodbar *t = dispimp::acha_codbar(escpos::kCodbar, escpos::kTiposCodbar, tipo);
  // This layer refuses a code that is not all digits where it must be.
  if (t == nullptr || dispimp::confere_codbar(*t, codigo) != dispimp::Conferencia::kAceito) return 0;
  escpos::AjustesCodbar a = escpos::le_ajustes_codbar();
  const size_t tam = std::strlen(codigo);
  const bool tanca = estado.opcoes.modelo == escpos::kChaveTanca;
  // Long codes on the TANCA TP-650 get narrower bars: a 20-character code at width 4 drops to 3,
  // and a 30-character code goes to 2 whatever the file says.
  if (tanca && tam > 28) a.largura = 2;
  if (tanca && tam > 12 && a.largura > 3) a.largura = 3;
  const escpos::Bytes comando = escpos::codbar(t->codigo_fornecedor, codigo, a);
  // An empty command means CODE 128 text outside code set B, so nothing is sent and 0 is returned.
  if (comando.empty()) return 0;
  if (tanca) escpos::envia(escpos::alinhamento(true));
  escpos::envia(comando);
  if (tanca) {
    escpos::envia(escpos::alinhamento(false));
  } else {
    escpos::linha_vazia();
  }
  return 1;
}

int DISPIMP_imprime_qrcode(const char *texto) {
  // envia opens the port itself, and the result is 1 even when the sending fails.
  if (texto == nullptr || texto[0] == '\0') return 1;
  escpos::modelo_ok();
  const bool tanca = estado.opcoes.modelo == escpos::kChaveTanca;
  escpos::envia(escpos::qrcode(texto, tanca));
  if (tanca) escpos::linha_vazia();
  return 1;
}

int DISPIMP_imprime_qrcode_texto(const char *qrcode, const char *) {
  // The second text is ignored, and an empty code is reported as not supported rather than as
  // done.
  if (qrcode == nullptr || qrcode[0] == '\0') return KTRCB_NAO_SUPORTADO;
  return DISPIMP_imprime_qrcode(qrcode);
}

int DISPIMP_imprime_extrato_sat(int, const char *caminho) { return caminho == nullptr || caminho[0] == '\0' ? 2 : 1; }

int DISPIMP_prepara_autenticacao(int, int, int, int flag) {
  // The core keeps 79 columns and a value chosen by flag; nothing in this file clears the flag set
  // here.
  KTRCB_guarda_autenticacao(escpos::kColunasAutenticacao, flag != 0 ? 13 : 2);
  escpos::autenticacao_preparada = true;
  return 0;
}

// The result is 0 once an authentication was prepared and 1 before that; nothing is printed either
// way.
int DISPIMP_imprime_autenticacao(const char *) { return escpos::autenticacao_preparada ? 0 : 1; }

int DISPIMP_imprime_cheque(const char *, const char *, const char *, const char *, const char *, const char *) {
  return 0;
}

int DISPIMP_le_cmc7(char *) { return 1; }

// ---- Status and description ------------------------------------------------------------------------------------

int DISPIMP_estado_papel(void) {
  // Without PAPEL=1 the paper state is 0 and no query is made.
  if (estado.opcoes.papel != escpos::kPapelSensor) return 0;
  const int r = escpos::consulta_estado(4);
  // No answer gives 2, which is always the case over USB; any of the 0x6C bits gives 1.
  if (r < 0) return 2;
  return (r & escpos::kPapelFim) != 0 ? 1 : 0;
}

int DISPIMP_byte_estado(void) {
  bool gaveta = false;
  const int chave = estado.opcoes.modelo;
  // Only keys 0, 1 and 3 with the FLAGS drawer bit set are queried; for every other case the
  // drawer flag stays false.
  if ((chave == 0 || chave == 1 || chave == escpos::kChaveTanca) && (estado.opcoes.flags & escpos::kFlagGaveta) != 0) {
    const int r = escpos::consulta_estado(1);
    if (r >= 0) gaveta = ((r & escpos::kBitGaveta) == 0) != estado.opcoes.inverte_gaveta;
  }
  // The value is 124, plus 2 for any nonzero paper state, plus 1 for the drawer, so paper end with
  // the drawer flag gives 127.
  return (DISPIMP_estado_papel() != 0 ? 126 : 124) + (gaveta ? 1 : 0);
}

int DISPIMP_colunas(void) { return escpos::modelo_ok() ? estado.modelo.colunas : escpos::kColunasPadrao; }

int DISPIMP_numero_variante(void) { return escpos::kVariante; }

int DISPIMP_recursos(void) { return escpos::modelo_ok() ? estado.modelo.recursos : 0; }

// Every model in kModelos has capabilities 0, so this is 0 for all of them.
int DISPIMP_tem_cheque(void) { return DISPIMP_recursos() & 0x01; }

int DISPIMP_tem_guilhotina(void) { return escpos::modelo_ok() ? estado.modelo.guilhotina : 0; }

int DISPIMP_linhas_antes_corte(void) { return escpos::modelo_ok() ? estado.modelo.linhas_corte : 0; }

int DISPIMP_tem_cmc7(void) { return escpos::modelo_ok() ? estado.modelo.cmc7 : 0; }

void DISPIMP_nome_modelo(char *buffer, int tamanho) {
  if (buffer == nullptr || tamanho <= 0) return;
  // At most tamanho-1 characters are copied, and an unidentified model gives an empty name.
  dispimp::copia(buffer, escpos::modelo_ok() ? estado.modelo.nome : "", static_cast<size_t>(tamanho - 1));
}

int DISPIMP_suporta_codbar(int tipo) {
  if (tipo == 0) tipo = estado.opcoes.tipo_codbar;
  // Only the TANCA TP-650 reports lengths, indexed by type minus 1, so type 4 gives 44.
  if (estado.opcoes.modelo != escpos::kChaveTanca || tipo < 1 || tipo > 6) return dispimp::kCodbarNaoSuportado;
  return escpos::kSuporteTanca[tipo - 1];
}

void DISPIMP_texto_recursos(char *buffer, int tamanho) {
  if (buffer != nullptr && tamanho > 0) buffer[0] = '\0';
}

}  // extern "C"
