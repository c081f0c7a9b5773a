// The header block that opens documents: the lines of a header file when one is set ('y' 9920), else the
// configured header and establishment lines centred; and the commands that print it or the establishment
// lines ('6', 'J').
#include <cstdio>
#include <cstring>

#include "documento.h"

namespace ktrcb {

namespace {

constexpr int kMaxLinhaArquivo = 89;
constexpr int kMaxContagemArquivo = 9;
constexpr int kTamLinhaConfig = img::kTamLinhaConfig;

// One line of the file, at most 89 characters (the rest of a longer line is dropped), without carriage
// returns; false at the end of the file.
bool le_linha(std::FILE *f, char *linha) {
  int c = std::getc(f);
  if (c == EOF) return false;
  int n = 0;
  for (; c != EOF && c != '\n'; c = std::getc(f)) {
    if (c != '\r' && n < kMaxLinhaArquivo) linha[n++] = static_cast<char>(c);
  }
  linha[n] = '\0';
  return true;
}

// The lines of the header file: '_' normal, '!' expanded, '#' and anything else skipped.
int imprime_arquivo() {
  std::FILE *f = std::fopen(nucleo.arquivo_cabecalho, "rt");
  if (f == nullptr) return 0;
  int impressas = 0;
  char linha[kMaxLinhaArquivo + 1];
  while (le_linha(f, linha)) {
    if (linha[0] == '_') {
      imprime_linha_normal(linha + 1);
      ++impressas;
    } else if (linha[0] == '!') {
      imprime_linha(linha);
      ++impressas;
    }
  }
  std::fclose(f);
  return impressas;
}

}  // namespace

int imprime_linhas_centradas(const uint8_t *linhas) {
  const int n = colunas_uteis();
  const int largura = n < 0 ? 0 : (n > kMaxColunas ? kMaxColunas : n);
  int impressas = 0;
  for (int i = 0; i < img::kLinhasConfig; ++i) {
    const uint8_t *origem = linhas + i * kTamLinhaConfig;
    if (origem[0] == 0) continue;
    char linha[kMaxColunas + 1];
    std::memset(linha, ' ', kMaxColunas);
    int p = 0;
    int tam = kTamLinhaConfig;
    if (origem[0] == '!') {
      const int metade = largura / 2;
      linha[p++] = '!';
      p += metade < 23 ? 0 : (metade - 22) / 2;
      ++origem;
      --tam;
    } else {
      p += largura < 45 ? 0 : (largura - 44) / 2;
    }
    for (int k = 0; k < tam && p < kMaxColunas; ++k) linha[p++] = origem[k] < 32 ? ' ' : static_cast<char>(origem[k]);
    linha[largura] = '\0';
    imprime_linha(linha);
    ++impressas;
  }
  return impressas;
}

int imprime_bloco_cabecalho() {
  if (nucleo.arquivo_cabecalho[0] != '\0') {
    const int impressas = imprime_arquivo();
    if (impressas > 0) return impressas < kMaxContagemArquivo ? impressas : kMaxContagemArquivo;
  }
  std::memcpy(im(img::kEstabelecimento), nucleo.instalacao.estabelecimento, sizeof nucleo.instalacao.estabelecimento);
  *im(img::kNotasCabecalho) |= 0x01;
  const int cabecalho = imprime_linhas_centradas(im(img::kCabecalho));
  return cabecalho + imprime_linhas_centradas(im(img::kEstabelecimento));
}

void cabecalho_se_devido() {
  if ((*im(img::kNotasCabecalho) & 0x01) == 0) imprime_bloco_cabecalho();
}

void define_arquivo_cabecalho(const char *caminho) {
  // A path longer than its field would name another file: it is not taken.
  if (std::strlen(caminho) > static_cast<size_t>(kTamArquivoCabecalho)) return;
  std::snprintf(nucleo.arquivo_cabecalho, sizeof nucleo.arquivo_cabecalho, "%s",
                std::strcmp(caminho, "#") == 0 ? "" : caminho);
}

int cmd_cabecalho(Cursor &) {
  const uint8_t contagem = static_cast<uint8_t>('0' + imprime_bloco_cabecalho());
  define_resposta(&contagem, 1);
  return KTRCB_OK;
}

int cmd_linhas_estabelecimento(Cursor &) {
  if (!em_intervencao()) return KTRCB_ESTADO_INVALIDO;
  atualiza_relogio();
  imprime_linhas_centradas(im(img::kEstabelecimento));
  const Campo relogio[] = {{kCampoData | kDataHora, im(img::kRelogio)}};
  imprime_modelo(relogio, "@\r");
  jornal::corta(0);
  return KTRCB_OK;
}

}  // namespace ktrcb
