// The SI-300 device layer linked at load time with libSI300DLL.so: no binding, model or classification; the
// printer's equipment is declared by marker files, the barcode settings come from "CODBAR91.CFG", and every
// print is a tagged text.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "dispimp.h"
#include "dispimp_comum.h"
#include "pvktrcb.h"
#include "si300dll.h"

namespace si300 {

namespace {

// Reported as the variant number by DISPIMP_numero_variante.
constexpr int kVariante = 96;
// 56 columns serve the free lines handed to KTRCB_processa_comando and DISPIMP_colunas, while
// DISPIMP_imprime_linha cuts at 60.
constexpr int kColunas = 56;
constexpr int kMaxLinha = 60;
// The pause made on every DISPIMP_inicia, including repeated calls.
constexpr int kPausaInicioMs = 1200;
// Without a cutter, a cut becomes this many fed lines, and the lines before the cut are this many
// too.
constexpr int kLinhasSemGuilhotina = 10;
// The marker files are looked for once, on the first DISPIMP_inicia.
constexpr const char *kMarcaPapel = "KT7V_SI300_PAPEL.TXT";
constexpr const char *kMarcaGaveta = "KT7V_SI300_GAVETA.TXT";
constexpr const char *kMarcaSemGuilhotina = "KT7V_SI300_SEM_GUILHOTINA.TXT";
constexpr const char *kMarcaSat = "KT7V_SI300_EXTRATOSAT.TXT";

struct Estado {
  bool iniciado;
  bool papel;       // read the paper sensors
  bool gaveta;      // read the drawer sensor
  bool guilhotina;
  bool autenticacao_preparada;
};

// The cutter counts as present until DISPIMP_inicia finds its marker; the sensors count as absent.
Estado estado = {false, false, false, true, false};

// Type, shortest and longest code, digits only; the tag.
constexpr dispimp::TipoCodbar kTiposCodbar[] = {
    {6, 2, 30, true, 0}, {2, 12, 13, true, 0}, {1, 7, 8, true, 0},
    {3, 1, 28, false, 0}, {5, 1, 28, false, 0}, {4, 2, 120, false, 0},
};
// Indexed by barcode type 1..6, so type 4 prints as "code128" and type 6 as "i2of5"; index 0 is
// never used by DISPIMP_imprime_codbar, which only accepts the table's types.
constexpr const char *kTags[] = {"", "ean8", "ean13", "code39", "code128", "codabar", "i2of5"};

// The print result is ignored, so lines and cuts always report success.
void imprime(const std::string &t) { SI300_iImprimirTexto(t.c_str(), 0); }

// A status query: true when answered, with its character.
bool consulta(int numero, char &c) { return SI300_rConsultaStatusImpressora(numero, 0, &c) != 0; }

// The text up to its first newline, at most n characters, without the blanks at its end.
std::string corta(const char *texto, int n) { return dispimp::corta_linha(texto, n, false); }

// Every line is centred with line spacing 38; an expanded one is bold with a space after each
// character, so "AB" becomes "A B ".
void imprime_linha(const std::string &linha, bool expandida) {
  if (!expandida) {
    imprime("<cespl>38</cespl><c>" + linha + "\n</c>");
    return;
  }
  std::string t = "<cespl>38</cespl><c><b>";
  for (char c : linha) (t += c) += ' ';
  imprime(t + "\n</b></c>");
}

// Free lines of the shared command layer: 56 columns, or 28 when expanded.
int linha_livre(const char *texto, int expandido) {
  imprime_linha(corta(texto, expandido != 0 ? kColunas / 2 : kColunas), expandido != 0);
  return KTRCB_OK;
}

// The module width of a CODE 128 code by the length of what is printed.
int largura_code128(int largura, size_t n) {
  // The more characters, the narrower the module: over 20 gives 1, 13-20 gives 2, 9-12 gives 3,
  // 7-8 gives 4, fewer gives 5. E.g. width 3 with 15 characters becomes 2, and with 10 stays 3.
  const int maximo = n > 20 ? 1 : (n >= 13 ? 2 : (n >= 9 ? 3 : (n >= 7 ? 4 : 5)));
  return largura < maximo ? largura : maximo;
}

}  // namespace

}  // namespace si300

using si300::estado;

extern "C" {

// Every argument is accepted and none is kept.
int DISPIMP_tratou_argumento(const char *) { return 1; }

void DISPIMP_inicia(void) {
  if (!estado.iniciado) {
    // The port search and the marker reads run on the first call only.
    SI300_eBuscarPortaVelocidade();
    estado.iniciado = true;
    estado.papel = dispimp::arquivo_existe(si300::kMarcaPapel);
    estado.gaveta = dispimp::arquivo_existe(si300::kMarcaGaveta);
    estado.guilhotina = !dispimp::arquivo_existe(si300::kMarcaSemGuilhotina);
  }
  KTRCB_espera(si300::kPausaInicioMs);
  KTRCB_prepara_comando(1);
}

void DISPIMP_escalador(void) {}

int DISPIMP_processa_comando(int codigo, const char *texto, char *resposta, int *tam_resposta) {
  return KTRCB_processa_comando(codigo, texto, resposta, tam_resposta, si300::linha_livre);
}

// 60 columns here, or 30 expanded, against 56 for the free lines.
int DISPIMP_imprime_linha(const char *texto, int expandido) {
  si300::imprime_linha(si300::corta(texto, expandido != 0 ? si300::kMaxLinha / 2 : si300::kMaxLinha), expandido != 0);
  return KTRCB_OK;
}

void DISPIMP_corta(int16_t n) {
  char t[32];
  // Only a zero count with a cutter cuts; otherwise n lines are fed, or 10 when n is zero.
  if (n == 0 && estado.guilhotina) {
    si300::imprime("\n<gui></gui>");
    return;
  }
  std::snprintf(t, sizeof t, "<sl>%d</sl>", n != 0 ? n : si300::kLinhasSemGuilhotina);
  si300::imprime(t);
}

void DISPIMP_abre_gaveta(void) { SI300_iAcionarGaveta(); }

int DISPIMP_estado_papel(void) {
  // Without the paper marker no sensor is read and the paper counts as present; a failed query
  // gives 2.
  if (!estado.papel) return 0;
  char c = 0;
  if (!si300::consulta(3, c)) return 2;
  // Query 3 answering '1', or query 6 answering '0', gives 1.
  if (c == '1') return 1;
  if (!si300::consulta(6, c)) return 2;
  return c == '0' ? 1 : 0;
}

int DISPIMP_byte_estado(void) {
  char c = 0;
  const bool gaveta = estado.gaveta && si300::consulta(7, c) && c == '1';
  // 124 plus 2 for a nonzero paper state (a failed query included) plus 1 for the drawer; e.g.
  // paper out and an answered '1' give 127.
  return 124 + (DISPIMP_estado_papel() != 0 ? 2 : 0) + (gaveta ? 1 : 0);
}

int DISPIMP_prepara_autenticacao(int, int, int, int flag) {
  // The values handed to KTRCB depend only on the flag; the other arguments are ignored.
  KTRCB_guarda_autenticacao(79, flag != 0 ? 13 : 2);
  estado.autenticacao_preparada = true;
  return 0;
}

// No slip station: a prepared authentication is taken and nothing is printed.
int DISPIMP_imprime_autenticacao(const char *) { return estado.autenticacao_preparada ? 0 : 1; }

// Nothing is printed and 0 is returned.
int DISPIMP_imprime_cheque(const char *, const char *, const char *, const char *, const char *, const char *) {
  return 0;
}

// The buffer is emptied when given, and 1 returned.
int DISPIMP_le_cmc7(char *buffer) {
  if (buffer != nullptr) buffer[0] = '\0';
  return 1;
}

int DISPIMP_imprime_codbar(int tipo, const char *codigo) {
  const dispimp::TipoCodbar *t = dispimp::acha_codbar(si300::kTiposCodbar, 6, tipo);
  // An unknown type, a null code or a code the table refuses gives 0 with nothing printed.
  if (t == nullptr || codigo == nullptr || dispimp::confere_codbar(*t, codigo) != dispimp::Conferencia::kAceito) {
    return 0;
  }
  // The width and height come from "CODBAR91.CFG" through le_codbar91, with these defaults
  // otherwise.
  dispimp::AjustesCodbar91 a = dispimp::le_codbar91({52, 3, 1, 2}, 1);
  // An odd-length i2of5 code gets a leading zero: "123" is printed as "0123".
  const std::string prefixo = tipo == 6 && std::strlen(codigo) % 2 != 0 ? "0" : "";
  // The CODE 128 width is capped by the printed length, prefix included.
  if (tipo == 4) a.largura = si300::largura_code128(a.largura, prefixo.size() + std::strlen(codigo));
  char texto[512];
  std::snprintf(texto, sizeof texto, "<largbarras>%d</largbarras><altbarras>%d</altbarras><ce><%s>%s%s</%s></ce>",
                a.largura, a.altura, si300::kTags[tipo], prefixo.c_str(), codigo, si300::kTags[tipo]);
  // 1 only when the library reports the tagged text printed.
  return SI300_iImprimirTexto(texto, 0) != 0 ? 1 : 0;
}

int DISPIMP_imprime_qrcode(const char *texto) {
  // An empty text counts as done without a print.
  if (texto == nullptr || texto[0] == '\0') return 1;
  const std::string t = "<ce><qrcode>" + std::string(texto) + "</qrcode></ce>";
  return SI300_iImprimirTexto(t.c_str(), 0) != 0 ? 1 : 0;
}

// The second text is ignored; an empty code is answered as not supported.
int DISPIMP_imprime_qrcode_texto(const char *qrcode, const char *) {
  if (qrcode == nullptr || qrcode[0] == '\0') return KTRCB_NAO_SUPORTADO;
  return DISPIMP_imprime_qrcode(qrcode);
}

int DISPIMP_imprime_logotipo(void) { return 0; }

int DISPIMP_imprime_extrato_sat(int codigo, const char *caminho) {
  // Only the codes 9910..9913 print an extract: 9911 and 9913 set the short flag, 9912 and 9913
  // the second one.
  const bool faixa = codigo >= 9910 && codigo <= 9913;
  // With no path the answer is 0 only for a code in range with the SAT marker file present,
  // otherwise 2.
  if (caminho == nullptr || caminho[0] == '\0') return faixa && dispimp::arquivo_existe(si300::kMarcaSat) ? 0 : 2;
  if (!faixa) return 1;
  std::ifstream f(caminho, std::ios::binary);
  // A code out of range, or a file that cannot be opened, gives 1; a successful print gives 0.
  if (!f) return 1;
  const std::string xml((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const int curto = codigo == 9911 || codigo == 9913 ? 1 : 0;
  const int segunda = codigo == 9912 || codigo == 9913 ? 1 : 0;
  return SI300_iImprimirXMLString(xml.c_str(), 0, 0, curto, 0, 0, segunda, 0) != 0 ? 0 : 1;
}

// The answers below are fixed, apart from the lines before the cut.
int DISPIMP_colunas(void) { return si300::kColunas; }
int DISPIMP_numero_variante(void) { return si300::kVariante; }
int DISPIMP_recursos(void) { return 2; }
int DISPIMP_tem_cheque(void) { return 0; }
int DISPIMP_tem_guilhotina(void) { return 1; }
int DISPIMP_linhas_antes_corte(void) { return estado.guilhotina ? 1 : si300::kLinhasSemGuilhotina; }
int DISPIMP_tem_cmc7(void) { return 0; }
// Every type is reported unsupported, although DISPIMP_imprime_codbar prints the table's types.
int DISPIMP_suporta_codbar(int) { return dispimp::kCodbarNaoSuportado; }

// No model name or resource text: a given buffer is left empty.
void DISPIMP_nome_modelo(char *buffer, int tamanho) {
  if (buffer != nullptr && tamanho > 0) buffer[0] = '\0';
}

void DISPIMP_texto_recursos(char *buffer, int tamanho) {
  if (buffer != nullptr && tamanho > 0) buffer[0] = '\0';
}

}  // extern "C"
