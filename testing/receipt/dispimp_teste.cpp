// The recording device layer of the core's tests.
#include <cstdio>
#include <cstring>
#include <string>

#include "dispimp.h"
#include "pvtest_dispimp.h"

namespace pvtest {

// The function-local static gives one DispositivoTeste per process, built on the first call. Every
// DISPIMP_ entry below reads its answers from it and records into it, so a test sets the fields
// before driving the core and reads chamadas afterwards.
DispositivoTeste &dispositivo_teste() {
  static DispositivoTeste d;
  return d;
}

// Filters chamadas by prefix and keeps the record whole, prefix included. For example, "linha
// TOTAL" and "expandida TOTAL" are kept, while "corta 2" or "logo" are dropped.
std::vector<std::string> linhas_impressas() {
  std::vector<std::string> v;
  for (const std::string &c : dispositivo_teste().chamadas) {
    if (c.compare(0, 6, "linha ") == 0 || c.compare(0, 10, "expandida ") == 0) v.push_back(c);
  }
  return v;
}

}  // namespace pvtest

namespace {

pvtest::DispositivoTeste &d() { return pvtest::dispositivo_teste(); }
void registra(const std::string &s) { d().chamadas.push_back(s); }
// A null text is recorded as "(null)", so a record is always built and no std::string is made from
// a null pointer.
std::string ou_nada(const char *t) { return t != nullptr ? t : "(null)"; }

}  // namespace

extern "C" {

void DISPIMP_inicia(void) {
  registra("inicia");
  // The call is recorded first and only then asks the core to refresh its device texts, so
  // "inicia" comes before anything that refresh leads the device to do.
  KTRCB_atualiza_textos_dispositivo();
}

int DISPIMP_tratou_argumento(const char *opcao) {
  registra("opcao " + ou_nada(opcao));
  return 1;
}

void DISPIMP_escalador(void) {}

int DISPIMP_processa_comando(int codigo, const char *texto, char *resposta, int *tam_resposta) {
  // Passes the command straight to the core with a null last argument; nothing is recorded for it.
  return KTRCB_processa_comando(codigo, texto, resposta, tam_resposta, nullptr);
}

int DISPIMP_imprime_linha(const char *texto, int expandido) {
  const std::string t = ou_nada(texto);
  // Only the text before the first line feed goes into the record. When there is none, find gives
  // npos and substr keeps the whole text. For example, "TOTAL\nX" with expandido 0 records "linha
  // TOTAL".
  registra((expandido != 0 ? "expandida " : "linha ") + t.substr(0, t.find('\n')));
  const int r = d().resultado_linha;
  // A configured 1 is answered for a single line only, because resetting it makes the next line
  // answer 0. Any other value keeps being answered on every line.
  if (r == 1) d().resultado_linha = 0;
  return r;
}

void DISPIMP_corta(int16_t n) { registra("corta " + std::to_string(n)); }
void DISPIMP_abre_gaveta(void) { registra("gaveta"); }

int DISPIMP_imprime_logotipo(void) {
  registra("logo");
  return d().resultado;
}

int DISPIMP_imprime_codbar(int tipo, const char *codigo) {
  registra("codbar " + std::to_string(tipo) + " " + ou_nada(codigo));
  return d().resultado;
}

int DISPIMP_imprime_qrcode(const char *texto) {
  registra("qrcode " + ou_nada(texto));
  return d().resultado;
}

int DISPIMP_imprime_qrcode_texto(const char *qrcode, const char *texto) {
  registra("qrcode_texto " + ou_nada(qrcode) + "|" + ou_nada(texto));
  return d().resultado;
}

int DISPIMP_imprime_extrato_sat(int codigo, const char *caminho) {
  registra("sat " + std::to_string(codigo) + " " + ou_nada(caminho));
  return d().resultado_sat;
}

int DISPIMP_imprime_autenticacao(const char *texto) {
  registra("autentica " + ou_nada(texto));
  return d().resultado_autenticacao;
}

int DISPIMP_prepara_autenticacao(int a, int l, int e, int flag) {
  registra("prepara " + std::to_string(a) + " " + std::to_string(l) + " " + std::to_string(e) + " " +
           std::to_string(flag));
  // Stores the authentication layout in the core: the device's columns, and 13 lines when flag is
  // nonzero, otherwise linhas_autenticacao (1 by default).
  KTRCB_guarda_autenticacao(d().colunas, flag != 0 ? 13 : d().linhas_autenticacao);
  return d().resultado_prepara;
}

int DISPIMP_imprime_cheque(const char *banco, const char *valor, const char *data, const char *favorecido,
                           const char *cidade, const char *texto) {
  registra("cheque " + ou_nada(banco) + "|" + ou_nada(valor) + "|" + ou_nada(data) + "|" + ou_nada(favorecido) + "|" +
           ou_nada(cidade) + "|" + ou_nada(texto));
  return d().resultado_cheque;
}

int DISPIMP_le_cmc7(char *buffer) {
  registra("cmc7");
  // Copies the configured text with no length bound, so buffer must hold cmc7_lido and its
  // terminator (11 bytes for the default "<12345678<").
  std::strcpy(buffer, d().cmc7_lido.c_str());
  return d().resultado_cmc7;
}

int DISPIMP_estado_papel(void) { return d().papel; }
int DISPIMP_byte_estado(void) { return d().byte_estado; }
int DISPIMP_colunas(void) { return d().colunas; }
int DISPIMP_numero_variante(void) { return d().variante; }
int DISPIMP_recursos(void) { return d().recursos; }
// Takes bit 0 of recursos; with the default 3 this answers 1.
int DISPIMP_tem_cheque(void) { return d().recursos & 1; }
int DISPIMP_tem_guilhotina(void) { return d().guilhotina; }
int DISPIMP_linhas_antes_corte(void) { return d().linhas_corte; }
int DISPIMP_tem_cmc7(void) { return d().cmc7; }

void DISPIMP_nome_modelo(char *buffer, int tamanho) {
  // snprintf cuts the name to tamanho - 1 characters and always terminates it when tamanho is
  // positive.
  std::snprintf(buffer, static_cast<size_t>(tamanho), "%s", d().nome.c_str());
}

// Types 1 to 6 answer 0; every other type answers 22.
int DISPIMP_suporta_codbar(int tipo) { return tipo >= 1 && tipo <= 6 ? 0 : 22; }

void DISPIMP_texto_recursos(char *buffer, int tamanho) {
  std::snprintf(buffer, static_cast<size_t>(tamanho), "%s", "recursos de teste");
}

}  // extern "C"
