// The emulation core's own state and the routines its parts share: configuration, state files, clock, line
// layout, journal feed and the command dispatcher. Device layers see only dispimp.h.
#ifndef KTRCB_NUCLEO_H
#define KTRCB_NUCLEO_H

#include <cstddef>
#include <cstdint>

#include "bcd.h"
#include "imagem.h"
#include "pvjournal.h"
#include "pvktrcb.h"

namespace ktrcb {

// Values the installation supplies to every state loading ("KTRCB.CFG", read with the option files).
struct Instalacao {
  uint8_t cabecalho[img::kLinhasConfig][img::kTamLinhaConfig];        // all zero: no line
  uint8_t estabelecimento[img::kLinhasConfig][img::kTamLinhaConfig];
  uint8_t numero_ecf[2];
  uint8_t fabricacao[4];  // numero_fabricacao
  char marca[img::kTamTextoDispositivo + 1];
  char modelo[img::kTamTextoDispositivo + 1];
};

constexpr int kTamDiretorio = 255;
constexpr int kTamTextoId = 20;
constexpr int kTamTextoY = 5001;
constexpr int kTamChaveJornal = 23;
constexpr int kTamArquivoCabecalho = 299;

// The one state of a loaded library. It holds no constructor, so nothing runs at load.
struct Nucleo {
  int32_t porta_serial;
  int modo;  // 0 until a mode code; then 1 or 2
  char diretorio[kTamDiretorio + 1];
  bool configuracao_lida;
  bool dispositivo_aberto;
  bool estado_carregado;
  char diretorio_carregado[kTamDiretorio + 1];
  bool tem_ecf_substituto;  // special sub-command 01
  uint8_t ecf_substituto[2];
  bool tem_texto_id;        // special sub-command 02
  char texto_id[kTamTextoId + 1];
  uint8_t resposta[KTRCB_TAM_RESPOSTA];
  int tam_resposta;
  bool estado_alterado;     // the image must be written back (a failed write-back keeps it set)
  uint8_t memoria[kTamAreaTrabalho + img::kTamanho];  // work area, then the memory image
  char texto_y[kTamTextoY];  // text collected by command 'y'
  char arquivo_cabecalho[kTamArquivoCabecalho + 1];  // the header file of 'y' 9920 ("": none)
  int autent_colunas;
  int autent_linhas;
  Instalacao instalacao;
  // Journal feed.
  ZFDET_contexto *jornal;
  bool jornalizando;        // off at load
  bool impressao_desligada; // printing is on at load
  uint32_t constantes;      // constants already recorded
  char chave_jornal[kTamChaveJornal + 1];
};

extern Nucleo nucleo;

inline uint8_t *imagem() { return nucleo.memoria + kTamAreaTrabalho; }
inline uint8_t *im(int offset) { return imagem() + offset; }

// ---- Configuration (configuracao.cpp) ------------------------------------------------------------------------
// Reads "REDIREC.CFG", "EMUL.INI" and "KTRCB.CFG" once.
void le_configuracao();
// Takes one word of "KTRCB.CFG"; true when it was one of its keys (defaults set before the file is read).
void instalacao_padrao(Instalacao &i);
bool trata_instalacao(Instalacao &i, const char *palavra);

// The state description report into caminho ("KT7V_CONFIG.TXT" when null); its answer code.
int descreve(const char *caminho, int completo);

// ---- State files (estado.cpp) --------------------------------------------------------------------------------
// "Q91Q%04d.XXX" in the state-file directory.
void caminho_estado(char *destino, size_t tamanho, int numero);
bool existe_estado(int numero);
void cria_sinalizador(int numero);
void remove_estado(int numero);
bool renomeia_estado(int de, int para);
// Appends the bytes (texto: in text mode); false when the file could not be opened or not all were written.
bool acrescenta_estado(int numero, const void *dados, size_t n, bool texto);
// The bytes become the file's content (created with mode 0777, forced to disk); false when they did not.
bool grava_estado(int numero, const void *dados, size_t n);
// True while the intervention flag file exists (then bit 1 of the flags byte is set).
bool em_intervencao();
void carga_estado();
// Writes the whole image to state file 8; false when it could not.
bool grava_imagem();
// Reads and writes at an offset of the fiscal memory (a write is read back and compared): 0 or 10.
int mf_le(long offset, void *destino, int n);
int mf_grava(long offset, const void *origem, int n);
// Used bits of a bitmap of the fiscal memory (CRO, CRZ).
int conta_bits(long offset);
uint16_t soma_imagem();
void grava_soma();
void atualiza_consistencia();
// The device's brand and model texts into the image.
void copia_textos_dispositivo();

// ---- Clock (relogio.cpp) ------------------------------------------------------------------------------------
// Refreshes relogio_bcd in the image from the system clock (one hour later while state file 4 exists).
void atualiza_relogio();
// The first two digits of the year from the century byte and the two-digit year (BCD): 19, 20, 21 or 0.
int seculo_do_ano(uint8_t seculo, uint8_t ano);
// Two-second units since 1996 of a clock record (0 before 1996).
uint32_t tempo_decorrido(const uint8_t *relogio);
// Dates DD MM YY (years 91-99 before 00-90) and times hh mm: 1, 0 or -1.
int compara_datas(const uint8_t *a, const uint8_t *b);
int compara_horas(const uint8_t *a, const uint8_t *b);

// ---- Line layout (modelo.cpp) --------------------------------------------------------------------------------
// A field of a template: descriptor (bits 7-6 kind, bits 5-0 size) and its value.
struct Campo {
  uint8_t descritor;
  const void *valor;
};
constexpr uint8_t kCampoNumero = 0x00;
constexpr uint8_t kCampoValor = 0x40;
constexpr uint8_t kCampoData = 0x80;
constexpr uint8_t kCampoTexto = 0xC0;
constexpr uint8_t kDataCurta = 0x08;   // a 3-byte date DD MM YY (else the clock record)
constexpr uint8_t kDataHora = 0x02;    // the clock with its time
constexpr uint8_t kDataVerao = 0x04;   // and the daylight-saving mark
constexpr int kTamLinha = 79;
constexpr int kMaxColunas = 58;

// Formats one field at destino (room for kTamLinha characters); returns the characters written.
int formata_campo(char *destino, const Campo &campo);
void imprime_modelo(const Campo *campos, const char *modelo);
void imprime_texto(const char *modelo);
void imprime_linha(const char *linha);
// imprime_linha without the expanded-line marker: a leading "!" is printed.
void imprime_linha_normal(const char *linha);
void imprime_linha_doc(const char *linha);
int colunas_uteis();
// A centred expanded line of the text's first tam characters, without the top line.
void imprime_centrado(const char *texto, size_t tam);
void imprime_titulo(const char *texto);
void imprime_titulo_cmd(const char *argumento, const char *texto);
void imprime_cabecalho();
void imprime_rodape();

// ---- Journal store (jornal_zfdet.cpp; jornal_nenhum.cpp in the builds without a journal) ----------------
namespace arquivo_jornal {
ZFDET_contexto *cria();  // null: no journal
void destroi(ZFDET_contexto *c);
void bloco(ZFDET_contexto *c, const char *chave, const void *dados, int n, int tipo);
void constantes(ZFDET_contexto *c, const char *chave, const char *texto, int n);
}  // namespace arquivo_jornal

// ---- Log (log_fplog.cpp; log_nenhum.cpp in the libraries without the fiscal log channel) ------------------
// A write-back of the memory image that failed (the file and the system's reason).
void registra_falha_gravacao(const char *caminho, const char *erro);

// ---- Journal feed (jornal.cpp) ---------------------------------------------------------------------------
// Every device operation of the core goes through here: a journal block first (while journaling), then the
// device (while printing).
namespace jornal {
void nova_chave(const uint8_t *data);
void liga_jornal(bool ligado);
void liga_impressao(bool ligada);
void fecha();
// The journal context's identity as text, creating the context when needed.
void identidade(char *destino, size_t tamanho);
// The device layer's command intake with the copy of free text lines into the journal.
int executa(int codigo, const char *texto, char *resposta, int *tam_resposta);
int imprime_linha(const char *texto, int expandido);
int colunas();
int autentica(const char *texto);
int prepara_autenticacao(int a, int l, int e, int t);
int imprime_codbar(int tipo, const char *dados);
int imprime_qrcode(const char *dados);
int imprime_qrcode_texto(const char *dados, const char *texto);
int imprime_logo();
int imprime_sat(int codigo, const char *caminho);
int imprime_cheque(const char *banco, const char *valor, const char *data, const char *favorecido,
                   const char *cidade, const char *texto);
int le_leitor(char *buffer);
void corta(int n);
int status();
void abre_gaveta();
void identificacao(char *buffer, int tamanho);
int linhas_corte();
int leitor();
int status_papel();
}  // namespace jornal

// ---- Commands (despacho.cpp, comandos.cpp) --------------------------------------------------------------
// The argument of a command and the position of its next field.
class Cursor {
 public:
  explicit Cursor(const char *texto) : p_(texto != nullptr ? texto : "") {}
  // Two or four decimal digits as a number; false (answer 2) when they are not all digits.
  bool dois_digitos(int &n);
  bool quatro_digitos(int &n);
  // At a NUL, a line feed or a carriage return.
  bool no_fim() const { return *p_ == '\0' || *p_ == '\n' || *p_ == '\r'; }
  const char *resto() const { return p_; }
  char atual() const { return *p_; }
  void avanca() {
    if (*p_ != '\0') ++p_;
  }

 private:
  bool digitos(int n, int &valor);
  const char *p_;
};

using Comando = int (*)(Cursor &argumento);
constexpr int kComandos = 74;
constexpr int kIndiceN = 'N' - '0';

// Stores the command's answer bytes (n <= 0: none).
void define_resposta(const void *bytes, int n);
// Runs the handler of the index: 15 outside 0..73.
int despacha(int indice, const char *texto);
// False for the commands that never change the state.
bool altera_estado(int codigo);

// The command entry behind KTRCB_executa_comando (the report's queries come in here too).
int executa_comando(int codigo, const char *texto, char *resposta, int *tam_resposta);
// The format step of a fresh device: its first failing command's answer, else 0.
int formata();

// Run before every command and at the end of a cancellation; an ended intervention is recorded there.
int verifica_fim_intervencao();

int cmd_verifica_linha_livre(Cursor &argumento);  // 'N'
int cmd_extendido(Cursor &argumento);             // 'y'
int cmd_nao_suportado(Cursor &argumento);

}  // namespace ktrcb

#endif
