// Field formatting, the pending-lines buffer, immediate line printing and the shared routines the driver
// exports under its own prefix.
#include <cstdlib>
#include <cstring>

#include "bematech_internal.h"
#include "pvcharset.h"

namespace bema {

namespace {

constexpr int kPendentes = 512;
constexpr int kAreaDeEnvio = 613;
bool g_disparando = false;

// The report function of the model group.
int linha_de_relatorio(const char *texto) {
  const Funcao f = por_grupo({S_RELATORIO_GERENCIAL, "Bematech_FI_RelatorioGerencial"},
                               {S_USA_RELATORIO_GERENCIAL_CV0909, "Bematech_FI_UsaRelatorioGerencialCV0909"},
                               {S_USA_RELATORIO_GERENCIAL_MFD, "Bematech_FI_UsaRelatorioGerencialMFD"});
  FnConstTexto relatorio;
  const int r = pega_funcao(&relatorio, f.slot, f.nome);
  if (r != 0) return r;
  return mapeia_resultado(relatorio(texto), f.nome);
}

int linha_de_vinculado(const char *texto) {
  FnConstTexto usa;
  const int r = pega_funcao(&usa, S_USA_COMPROVANTE_NAO_FISCAL_VINCULADO,
                            "Bematech_FI_UsaComprovanteNaoFiscalVinculado");
  if (r != 0) return r;
  return mapeia_resultado(usa(texto), "Bematech_FI_UsaComprovanteNaoFiscalVinculado");
}

void muda_documento(uint8_t documento) {
  if (bloco().documento != documento) {
    bloco().documento = documento;
    marca_alterado();
  }
}

char ajusta(char c) { return static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(c))); }

}  // namespace

int envia_linha(const char *texto) {
  int r;
  if (bloco().documento == DOC_VINCULADO) {
    r = linha_de_vinculado(texto);
    if (r == 0) {
      muda_documento(DOC_VINCULADO);
      return 0;
    }
    r = linha_de_relatorio(texto);
    if (r == 0) muda_documento(DOC_RELATORIO);
    return r;
  }
  r = linha_de_relatorio(texto);
  if (r == 0) {
    muda_documento(DOC_RELATORIO);
    return 0;
  }
  r = linha_de_vinculado(texto);
  if (r == 0) muda_documento(DOC_VINCULADO);
  return r;
}

int acrescenta_linha_pendente(int modo, const char *texto) {
  if (texto == nullptr) texto = "";
  const int cols = colunas();
  if (cols < 1) return FALHA_ARGUMENTO;
  char *buffer = bloco().pendentes;
  int tamanho = static_cast<int>(strnlen(buffer, kPendentes));
  if (tamanho + static_cast<int>(std::strlen(texto)) + 2 > kPendentes - 1) {
    const int r = dispara_impressao_linhas();
    if (r != 0) return r;
    tamanho = static_cast<int>(strnlen(buffer, kPendentes));
  }
  // The buffer keeps a NUL after its text: at most kPendentes - 1 characters.
  const int limite = kPendentes - 1;
  if (modo == 1 && tamanho < limite) buffer[tamanho++] = 0x0E;
  int na_linha = 0;
  for (const char *p = texto; *p != '\0' && tamanho < limite && na_linha < cols; ++p) {
    buffer[tamanho++] = ajusta(*p);
    ++na_linha;
  }
  if (tamanho < limite && na_linha < cols) buffer[tamanho++] = '\n';
  buffer[tamanho] = '\0';
  marca_alterado();
  return 0;
}

int dispara_impressao_linhas() {
  if (g_disparando) return 0;
  char *buffer = bloco().pendentes;
  if (buffer[0] == '\0') return 0;
  g_disparando = true;
  char *area = static_cast<char *>(std::calloc(kAreaDeEnvio, 1));
  if (area == nullptr) {
    g_disparando = false;
    return FALHA_SEM_MEMORIA;
  }
  std::memcpy(area, buffer, strnlen(buffer, kPendentes));
  int r = abre_porta();
  if (r == 0) r = envia_linha(area);
  if (r == 1 || r == 24) {
    log(LOG_RESULTADO, "dispara_impressao_linhas()=%d, tratado como OK.", r);
    r = 0;
  }
  if (r == 0) {
    std::memset(buffer, 0, kPendentes);
    marca_alterado();
  }
  std::free(area);
  g_disparando = false;
  return r;
}

int descarrega_pendentes() { return fpcomum::descarrega_pendentes(driver, &dispara_impressao_linhas); }

int imprime_linha_imediata(int modo, const char *texto) {
  const int cols = colunas();
  if (cols < 1) return FALHA_ARGUMENTO;
  char linha[2 * 64 + 4];
  int n = 0;
  if (modo == 1) linha[n++] = 0x0E;
  int na_linha = 0;
  const int maximo = cols < 128 ? cols : 128;
  for (const char *p = texto != nullptr ? texto : ""; *p != '\0' && na_linha < maximo; ++p) {
    linha[n++] = ajusta(*p);
    ++na_linha;
    if (modo == 2 && na_linha < maximo) {
      linha[n++] = ' ';
      ++na_linha;
    }
  }
  if (na_linha < maximo) linha[n++] = '\n';
  linha[n] = '\0';
  int r = abre_porta();
  if (r == 0) r = envia_linha(linha);
  if (r == 1 || r == 24) {
    log(LOG_RESULTADO, "imprime_linha()=%d, tratado como OK.", r);
    r = 0;
  }
  return r;
}

bool totalizador_comando_unico(uint32_t totalizador) {
  if (abre_porta() != 0) return false;
  if (primeira_geracao()) return true;
  if (mp4200()) return totalizador == 1 || totalizador == 2;
  return totalizador == 29 || totalizador == 30;
}

int formata_consumidor(char *doc, char *nome, char *endereco, const char *t_doc, const char *t_nome,
                       const char *t_endereco) {
  return fpcomum::formata_consumidor(doc, nome, endereco, t_doc, t_nome, t_endereco);
}

int linha_da_mensagem(char *saida, const char *texto) {
  const int cols = colunas();
  if (texto == nullptr || cols < 1) return 0;
  int n = 0;
  if (texto[0] == '!') {
    for (const char *p = texto + 1; *p != '\0' && n < cols; ++p) {
      saida[n++] = ajusta(*p);
      saida[n++] = ' ';
    }
  } else {
    for (const char *p = texto; *p != '\0' && n < cols; ++p) saida[n++] = ajusta(*p);
  }
  saida[n] = '\0';
  log(LOG_ENTRADA, "linha_da_mensagem(%03d:%s).", n, saida);
  saida[n++] = '\r';
  saida[n++] = '\n';
  saida[n] = '\0';
  return n;
}

int elemento_de_lista(char *saida, const char *lista, int maximo, int n, int k, int m) {
  return fpcomum::elemento_de_lista(driver, saida, lista, maximo, n, k, m);
}

}  // namespace bema

using namespace bema;

extern "C" {

void ECFBEMAT2_acrescenta_em_arquivo(const char *caminho, const char *texto) {
  fpcomum::acrescenta_em_arquivo(caminho, texto);
}
void ECFBEMAT2_grava_registro_atocotepe(const char *tipo, const char *arquivo, char *registro, char *fim) {
  fpcomum::grava_registro_atocotepe(driver, tipo, arquivo, registro, fim);
}
int ECFBEMAT2_filtra_texto_autenticacao(char *destino, const char *texto, int n) {
  return fpcomum::filtra_texto_autenticacao(destino, texto, n);
}
int ECFBEMAT2_busca_tipo_codbarras(void *registro, int tipo) {
  return fpcomum::busca_tipo_codbarras(driver, static_cast<fpcomum::CodBarras *>(registro), tipo);
}
void ECFBEMAT2_valor_na_faixa(int32_t *resultado, int32_t padrao, int32_t minimo, int32_t maximo,
                              const int32_t *valor) {
  fpcomum::valor_na_faixa(resultado, padrao, minimo, maximo, valor);
}
void ECFBEMAT2_retardo(int segundos) { espera_segundos(segundos); }
int ECFBEMAT2_converte_bcd_hexa(uint16_t bcd) { return fpcomum::bcd4_para_int(bcd); }
void ECFBEMAT2_copia_campo(char *destino, const char *origem, int n) { fpcomum::copia_campo(destino, origem, n); }
void ECFBEMAT2_tira_brancos_finais(char *texto) { fpcomum::tira_brancos_finais(texto); }
void ECFBEMAT2_formata_campo(char **cursor, const char *texto, int flags, int largura, int grupo) {
  fpcomum::formata_campo(cursor, texto, flags, largura, grupo);
}
void ECFBEMAT2_formata_valor(char **cursor, const char *digitos, int largura, int p) {
  fpcomum::formata_valor(cursor, digitos, largura, p);
}
int ECFBEMAT2_le_linha_de_arquivo(FILE *arquivo, char *buffer, int n) {
  return fpcomum::le_linha_de_arquivo(arquivo, buffer, n);
}
int ECFBEMAT2_le_numero_de_arquivo(const char *caminho, int digitos, int32_t *numero) {
  return fpcomum::le_numero_de_arquivo(caminho, digitos, numero);
}
int ECFBEMAT2_extrai_linha_cliche(char *destino, const char *origem, int maximo, int lf_em_branco) {
  return fpcomum::extrai_linha_cliche(destino, origem, maximo, lf_em_branco);
}
void ECFBEMAT2_completa_com_brancos(char *texto, int largura) { fpcomum::completa_com_brancos(texto, largura); }
void ECFBEMAT2_decrementa_bcd(uint8_t *bcd) { fpcomum::decrementa_bcd(bcd); }
void ECFBEMAT2_incrementa_bcd(uint8_t *bcd) { fpcomum::incrementa_bcd(bcd); }
int ECFBEMAT2_dias_do_mes(int mes, int ano) { return fpcomum::dias_do_mes(mes, ano); }

}  // extern "C"
