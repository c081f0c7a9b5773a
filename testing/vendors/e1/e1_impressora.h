/* The functions of the E1 receipt-printer library (libE1_Impressora.so.01) as the E1 device layer calls them,
   written for our simulated library. Every function answers 0 on success; negative values are failures. */
#ifndef E1_IMPRESSORA_H
#define E1_IMPRESSORA_H

#ifdef __cplusplus
extern "C" {
#endif

/* tipo 1 USB, 2 serial; conexao "USB" or the serial device; parametro the serial speed (0 for USB). */
int AbreConexaoImpressora(int tipo, const char *modelo, const char *conexao, int parametro);
int FechaConexaoImpressora(void);
int AbreGaveta(int pino, int tempo_inicio, int tempo_fim);
int AvancaPapel(int linhas);
/* Feeds avanco lines, then cuts. */
int Corte(int avanco);
int DefineAreaImpressao(int x, int y, int largura, int altura);
/* 1 centred, 0 left. */
int DefinePosicao(int posicao);
int EspacamentoEntreLinhas(int tamanho);
int ImpressaoCodigoBarras(int tipo, const char *codigo, int altura, int largura, int hri);
int ImprimeImagem(const char *arquivo);
int ImprimeModoPagina(void);
/* dados is "path=" and the extract's file. */
int ImprimeXMLSAT(const char *dados, int parametro);
int ImpressaoQRCode(const char *dados, int tamanho, int nivel);
/* estilo: bit 0 condensed, bit 3 expanded. */
int ImpressaoTexto(const char *dados, int posicao, int estilo, int tamanho);
int LimpaBufferModoPagina(void);
int ModoPagina(void);
int ModoPadrao(void);
/* 3: paper (5 present, 6 near its end, 7 out); 1: drawer (1 open, 0 closed). */
int StatusImpressora(int parametro);

#ifdef __cplusplus
}
#endif

#endif
