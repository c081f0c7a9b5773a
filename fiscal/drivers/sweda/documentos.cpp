// The documents that are not sale receipts: the non-fiscal receipt (commands 9, 60, 69), the voucher tied to a
// payment (4, 139), the management report (10) and its number, the pending print lines, line feeds and the cut,
// and the drawer (11).
#include <cstdio>
#include <cstring>
#include <string>

#include "pvecfif.h"
#include "recortes.h"
#include "sweda_internal.h"

using namespace sweda;

namespace {

constexpr int kLimitePendentes = SWLOCAL_TAM_PENDENTES - 1;
constexpr int kLarguraLinha = 48;
constexpr int kLinhasPadrao = 10;

// A closing that a failure leaves pending: taken as done when the printer shows no document open.
bool sem_documento_aberto() {
  const int estado = estado_do_ecf();
  return estado == ECFIF_ESTADO_DIA_FECHADO || estado == ECFIF_ESTADO_LIVRE;
}

// The pending lines sent before a closing, a line feed or a cut: a failure keeps them and is the result, so that
// a later closing, replay or flush prints them.
int descarrega() { return fpcomum::descarrega_pendentes(driver, &dispara_impressao_linhas); }

// Closing of a voucher or a report: the pending lines, then the library's closing function.
int fecha_com_linhas(const char *nome, int (*fecha)(), int32_t repeticao) {
  log(LOG_ENTRADA, "%s()...", nome);
  ECFSWAUX_o_que_repetir = REPETE_NADA;
  int r = descarrega();
  if (r != 0) {
    log(LOG_RESULTADO, "%s()=%d.", nome, r);
    ECFSWAUX_o_que_repetir = repeticao;
    return r;
  }
  r = SWDCONLOCAL_configura_porta();
  if (r == 0) r = mapeia(fecha());
  if (r != 0 && sem_documento_aberto()) {
    log(LOG_RESULTADO, "%s()=%d, tratado como OK.", nome, r);
    r = 0;
  }
  log(LOG_RESULTADO, "%s()=%d.", nome, r);
  if (r != 0) ECFSWAUX_o_que_repetir = repeticao;
  return r;
}

// Opens the voucher of the payment form named (15 characters) for the value (14).
int abre_vinculado(const char *nome, const char *valor) {
  return passo_unico(CMD_ABRE_VINCULADO, {valor, nome});
}

int abre_relatorio_numero(int numero) {
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  fpcomum::esvazia_linhas(driver);
  SWDCONLOCAL_inicia_passo();
  return SWDCONLOCAL_formata_cmdrelatorio(numero, 1);
}

int guarda_pendente(const char *texto, char atributo) {
  const char *t = texto != nullptr ? texto : "";
  const int n = static_cast<int>(strnlen(t, kLarguraLinha));
  char *pendentes = SWLOCAL_d.pendentes;
  int usado = static_cast<int>(strnlen(pendentes, kLimitePendentes));
  if (usado + n + 5 > kLimitePendentes) {
    const int r = dispara_impressao_linhas();
    if (r != 0) return r;
    usado = static_cast<int>(strnlen(pendentes, kLimitePendentes));
    // The open document took none of them (a sale receipt): no room for more.
    if (usado + n + 5 > kLimitePendentes) return FALHA_ESTADO;
  }
  pendentes[usado++] = 0x10;
  pendentes[usado++] = atributo;
  for (int i = 0; i < n; ++i) pendentes[usado++] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(t[i])));
  pendentes[usado++] = '\n';
  pendentes[usado++] = '\r';
  pendentes[usado] = '\0';
  // Saved at once: a restart before the lines are printed does not lose them.
  marca_alterado();
  return 0;
}

}  // namespace

namespace sweda {

int dispara_impressao_linhas() { return fpcomum::dispara_impressao_linhas(driver); }

int imprime_pendentes(const char *linhas) {
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  switch (estado_do_ecf()) {
    case ECFIF_ESTADO_DIA_FECHADO:
    case ECFIF_ESTADO_LIVRE:
      r = ECFIF_abre_relatorio();
      // The opening clears the block's lines: they stay there until printed.
      std::snprintf(SWLOCAL_d.pendentes, sizeof SWLOCAL_d.pendentes, "%s", linhas);
      if (r == 0) r = mapeia(ECF_UsaRelatorioGerencialMFD(linhas));
      break;
    case ECFIF_ESTADO_CNF_VINCULADO: r = mapeia(ECF_UsaComprovanteNaoFiscalVinculado(linhas)); break;
    case ECFIF_ESTADO_RELATORIO:
    case 11: r = mapeia(ECF_UsaRelatorioGerencialMFD(linhas)); break;
    default: r = FALHA_ESTADO; break;
  }
  return r;
}

}  // namespace sweda

extern "C" {

int ECFIF_inicia_cnf(unsigned int numero) {
  log(LOG_ENTRADA, "inicia_cnf(%u)...", numero);
  const SWLOCAL_BLOCO &b = SWLOCAL_d;
  const int r = abre_documento(CMD_ABRE_RECEBIMENTO, b.cpf_cnpj[0] != '\0' ? b.cpf_cnpj : nullptr,
                               b.nome[0] != '\0' ? b.nome : nullptr, b.endereco[0] != '\0' ? b.endereco : nullptr);
  if (r == 0) limpa_consumidor();
  log(LOG_RESULTADO, "inicia_cnf(%u)=%d.", numero, r);
  return r;
}

int ECFSW_inicia_cnf(unsigned int numero) { return ECFIF_inicia_cnf(numero); }

int ECFSW_inicia_comprovante(const char *cpf_cnpj, const char *nome, const char *endereco) {
  return abre_documento(CMD_ABRE_RECEBIMENTO, cpf_cnpj, nome, endereco);
}

int ECFSW_registra_em_cnf(int totalizador, const char *valor) {
  char indice[16];
  std::snprintf(indice, sizeof indice, "%0*d", 2, totalizador);
  return passo_unico(CMD_RECEBIMENTO, {indice, valor != nullptr ? valor : ""});
}

int ECFIF_fim_cnf(void) {
  const int estado = estado_do_ecf();
  if (estado == ECFIF_ESTADO_CUPOM || estado == ECFIF_ESTADO_CUPOM_PAGAMENTO) return ECFIF_fim_venda();
  log(LOG_ENTRADA, "fim_cnf()...");
  ECFSWAUX_o_que_repetir = REPETE_NADA;
  char mensagem[400];
  monta_mensagem(mensagem, sizeof mensagem);
  int r = passo_unico(CMD_FECHA_RECEBIMENTO, {mensagem});
  if (r == FALHA_ESTADO && SWLOCAL_st3 == 8) {
    log(LOG_RESULTADO, "fim_cnf()=%d, tratado como OK.", r);
    r = 0;
  }
  if (r == 0) {
    limpa_mensagem();
  } else {
    const int depois = estado_do_ecf();
    if (depois == ECFIF_ESTADO_DIA_FECHADO || depois == ECFIF_ESTADO_LIVRE) {
      log(LOG_RESULTADO, "fim_cnf()=%d, tratado como OK.", r);
      r = 0;
      limpa_mensagem();
    } else if (depois == ECFIF_ESTADO_CNF && ECFIF_canc_cupom() == 0) {
      limpa_mensagem();
    }
  }
  log(LOG_RESULTADO, "fim_cnf()=%d.", r);
  if (r != 0) ECFSWAUX_o_que_repetir = REPETE_FIM_CNF;
  return r;
}

int ECFSW_fim_cnf_pub(void) { return ECFIF_fim_cnf(); }

int ECFIF_cnf_vinculado(void) {
  log(LOG_ENTRADA, "cnf_vinculado()...");
  int r = SWDCONLOCAL_configura_porta();
  char tabela[kFormas * kTamRegistroForma + 1] = "";
  if (r == 0) r = le_formas(tabela, sizeof tabela);
  if (r != 0) {
    log(LOG_RESULTADO, "cnf_vinculado()=%d, tratado como estado nao permite.", r);
    return FALHA_ESTADO;
  }
  for (int i = 0; i < kFormas; ++i) {
    const RegistroForma f = registro_forma(tabela, i);
    if (f.vinculado != '1' || std::strspn(f.valor, "0") == std::strlen(f.valor)) continue;
    r = abre_vinculado(f.nome, f.valor);
    if (r != 0) {
      log(LOG_RESULTADO, "cnf_vinculado()=%d, tratado como estado nao permite.", r);
      return FALHA_ESTADO;
    }
    return 0;
  }
  return FALHA_ESTADO;
}

int ECFIF_abre_cdc(void *registro) {
  if (registro == nullptr) {
    log(LOG_RESULTADO, "abre_ccd(), tratado como argumentos inconsistentes.");
    return FALHA_ARGUMENTO;
  }
  log(LOG_ENTRADA, "abre_ccd()...");
  // The record holds terminators between its fields: each is read from its own offset.
  const char *p = static_cast<const char *>(registro);
  char nome[16], valor[16];
  trecho(nome, p + 26, 0, 15);
  trecho(valor, p + 11, 0, 14);
  int r = abre_vinculado(nome, valor);
  if (r != 0) {
    log(LOG_RESULTADO, "abre_ccd()=%d, tratado como estado nao permite.", r);
    r = FALHA_ESTADO;
  }
  log(LOG_RESULTADO, "abre_ccd()=%d.", r);
  return r;
}

int ECFIF_permite_vincular(const void *registro) {
  return registro != nullptr && static_cast<const uint8_t *>(registro)[0] == 1 ? 1 : 0;
}

int ECFIF_fim_cnf_vinc(void) {
  const int estado = estado_do_ecf();
  if (estado == ECFIF_ESTADO_RELATORIO || estado == 11) return ECFIF_fim_relat();
  return fecha_com_linhas("fim_cnf_vinc", &ECF_FechaComprovanteNaoFiscalVinculado, REPETE_FIM_CNF_VINC);
}

int ECFIF_fim_relat(void) {
  if (estado_do_ecf() == ECFIF_ESTADO_CNF_VINCULADO) return ECFIF_fim_cnf_vinc();
  return fecha_com_linhas("fim_relat", &ECF_FechaRelatorioGerencial, REPETE_FIM_RELAT);
}

int ECFIF_copia_de_cnf_vinculado(void) { return passo_unico(CMD_REIMPRIME_VINCULADO, {}); }

int ECFIF_abre_relatorio(void) {
  log(LOG_ENTRADA, "abre_relatorio()...");
  int32_t numero = SWLOCAL_tipo_relger;
  fpcomum::tipo_do_relatorio(&numero, 47);
  int r = abre_relatorio_numero(numero);
  log(LOG_RESULTADO, "abre_relatorio()=%d.", r);
  if (r == FALHA_ARGUMENTO || r == 4) {
    r = abre_relatorio_numero(SWLOCAL_tipo_relger);
    log(LOG_RESULTADO, "assume padrao: abre_relatorio()=%d.", r);
  }
  return r;
}

int ECFIF_imprime_linha(const char *texto) { return guarda_pendente(texto, 'N'); }

int ECFIF_imprime_expandido(const char *texto) { return guarda_pendente(texto, 'E'); }

int ECFIF_espaceja(int linhas) {
  log(LOG_ENTRADA, "espaceja(%d)...", linhas);
  uint8_t estado = 0;
  ECFSW_le_estado_do_ecf(&estado);
  if (estado >= ECFIF_ESTADO_DIA_FECHADO && estado <= 8 && estado != ECFIF_ESTADO_CNF_VINCULADO) {
    log(LOG_RESULTADO, "espaceja(%d)=%d, tratado como OK.", linhas, 1);
    return 0;
  }
  int n = linhas;
  if (linhas < 1) n = ECFIF_pega_configuracao() == 0 ? ECFIF_cfg[6] : kLinhasPadrao;
  int r = 0;
  for (int i = 0; i < n && r == 0; ++i) r = ECFIF_imprime_linha("");
  if (r == 0 && linhas < 1) {
    // The cut waits for the lines it would otherwise cut off; their failure is the result, the lines kept.
    r = descarrega();
    if (r != 0) {
      log(LOG_RESULTADO, "espaceja(%d)=%d.", linhas, r);
      return r;
    }
    if ((ECFIF_cfg[9] & 0x01) != 0) {
      const int v = ECF_AtivaDesativaCorteProximoMFD(1);
      const int c = mapeia(v);
      log(LOG_RESULTADO, "ECF_AtivaDesativaCorteProximoMFD()=%d[retZ=%d].", v, c);
      if (c != 0) log(LOG_RESULTADO, "aciona_guilhotina()=%d, tratado como OK.", c);
    }
  }
  if (r != 0) log(LOG_RESULTADO, "espaceja(%d)=%d, tratado como OK.", linhas, r);
  return 0;
}

int ECFIF_inicio_nao_icms(void) { return fpcomum::inicio_nao_icms(driver); }

int ECFIF_final_nao_icms(void) { return fpcomum::final_nao_icms(driver); }

int ECFIF_abre_gaveta(void) { return passo_unico(CMD_GAVETA, {}); }

}  // extern "C"
