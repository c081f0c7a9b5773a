// What the core offers its device layers: the port number, the wait routine, the device texts, and the
// helpers every layer shares (options, binding of the vendor library, text forms of barcodes and QR codes).
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "dispimp.h"
#include "nucleo.h"
#include "pvargs.h"
#include "pvclock.h"
#include "pvfpbase.h"

using ktrcb::nucleo;

int KTRCB_pega_porta_serial(void) { return nucleo.porta_serial; }

void KTRCB_espera(int milissegundos) {
  constexpr long kPassoNs = 2 * 1000 * 1000;
  BIOSRTC_FTIME inicio{};
  BIOSRTC_ftime(&inicio);
  const long long t0 = static_cast<long long>(inicio.segundos) * 1000 + inicio.milisegundos;
  for (;;) {
    DISPIMP_escalador();
    ECFCOMUM_escalador();
    BIOSRTC_FTIME agora{};
    BIOSRTC_ftime(&agora);
    const long long t = static_cast<long long>(agora.segundos) * 1000 + agora.milisegundos;
    // A clock set back ends the wait rather than stretching it.
    if (t - t0 >= milissegundos || t < t0) break;
    const timespec passo{0, kPassoNs};
    nanosleep(&passo, nullptr);
    DISPIMP_escalador();
  }
}

void KTRCB_atualiza_textos_dispositivo(void) { ktrcb::copia_textos_dispositivo(); }

void KTRCB_guarda_autenticacao(int colunas, int linhas) {
  nucleo.autent_colunas = colunas;
  nucleo.autent_linhas = linhas;
}

namespace dispimp {

namespace {

constexpr int kMaiusculas = TRATARG_MAIUSCULAS;
constexpr int kChave = TRATARG_MAIUSCULAS | TRATARG_EXATO;
constexpr const char *kLinhaTracos = "----------------------------------------------";  // 46

bool inteiro(int32_t &destino, const char *palavra, const char *chave) {
  int v = 0;
  if (TRATARG_pegou_int(&v, palavra, chave, kMaiusculas) == 0) return false;
  destino = v;
  return true;
}

bool chave(bool &destino, const char *palavra, const char *nome) {
  if (TRATARG_compara(palavra, nome, kChave) == nullptr) return false;
  destino = true;
  return true;
}

void linha(const char *texto) { DISPIMP_imprime_linha(texto, 0); }

// The text in pieces of at most colunas characters, one a line.
void em_pedacos(const char *texto, int colunas) {
  const size_t largura = colunas > 0 && colunas <= ktrcb::kMaxColunas ? static_cast<size_t>(colunas) : ktrcb::kMaxColunas;
  char pedaco[ktrcb::kMaxColunas + 1];
  for (const char *p = texto; *p != '\0';) {
    const size_t n = strnlen(p, largura);
    std::memcpy(pedaco, p, n);
    pedaco[n] = '\0';
    linha(pedaco);
    p += n;
  }
}

}  // namespace

bool trata_opcao(Opcoes &o, const char *palavra) {
  const char *r = TRATARG_compara(palavra, "FW_", kMaiusculas);
  if (r == nullptr) return false;
  if (inteiro(o.flags, r, "FLAGS=") || chave(o.condensado, r, "IMPRIME_CONDENSADO") ||
      chave(o.inverte_gaveta, r, "INVERTE_GAVETA") || inteiro(o.modelo, r, "MODELO_IMPRESSORA=") ||
      inteiro(o.papel, r, "PAPEL=") || chave(o.porta_usb, r, "PORTA_USB") ||
      chave(o.porta_usb, r, "PORTA_COMUNIC=USB") || inteiro(o.tipo_codbar, r, "TIPO_CODBAR=") ||
      inteiro(o.altura_codbar, r, "ALTURA_CODBAR=") || inteiro(o.largura_codbar, r, "LARGURA_CODBAR=") ||
      inteiro(o.log_biblioteca, r, "LOG_BIBLIOTECA=") || chave(o.ativa_log, r, "ATIVA_LOG") ||
      TRATARG_pegou_string(o.linux_device, sizeof o.linux_device, r, "LINUX_DEVICE=", kMaiusculas) != 0) {
    return true;
  }
  if (inteiro(o.veloc_serial, r, "VELOC_SERIAL=")) {
    o.veloc_dada = true;
    return true;
  }
  return false;
}

int na_faixa(int valor, int minimo, int maximo, int padrao) {
  return valor >= minimo && valor <= maximo ? valor : padrao;
}

int liga_funcao(Biblioteca &b, void *funcao, int slot, const char *nome) {
  if (b.ligacao == nullptr) {
    b.ligacao = VARIASLB_cria(1, b.slots);
    if (b.ligacao == nullptr) return KTRCB_ERRO_LIGACAO;
    const int c = VARIASLB_registra_biblioteca(b.ligacao, b.alias, b.arquivo);
    if (c != 0) {
      VARIASLB_destroi(b.ligacao);
      b.ligacao = nullptr;
      return KTRCB_ERRO_LIGACAO + c;
    }
  }
  int c = VARIASLB_registra_funcao(b.ligacao, slot, nome);
  if (c == 0) c = VARIASLB_pega_funcao(b.ligacao, slot, b.alias, funcao);
  return c == 0 ? 0 : KTRCB_ERRO_LIGACAO + c;
}

void imprime_codbar_como_texto(int tipo, const char *codigo, int colunas) {
  char titulo[] = "------------ C\xF3" "digo de barras[TT] ------------";
  char *tt = std::strstr(titulo, "TT");
  tt[0] = static_cast<char>('0' + tipo / 10 % 10);
  tt[1] = static_cast<char>('0' + tipo % 10);
  if (colunas >= 0 && static_cast<size_t>(colunas) < sizeof titulo) titulo[colunas] = '\0';
  linha("");
  linha(titulo);
  em_pedacos(codigo, colunas);
  linha(kLinhaTracos);
  linha("");
}

void imprime_qrcode_como_texto(const char *texto, int colunas) {
  linha("");
  linha("------------------ QR Code  ------------------");
  em_pedacos(texto, colunas);
  linha(kLinhaTracos);
  linha("");
}

bool arquivo_existe(const char *nome) { return access(nome, F_OK) == 0; }

void remove_brancos_finais(char *texto) {
  size_t n = std::strlen(texto);
  while (n > 0 && texto[n - 1] == ' ') texto[--n] = '\0';
}

}  // namespace dispimp
