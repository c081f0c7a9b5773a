/* The simulated USB POS keyboards behind the four makers' libraries (libTecMgertec.so.1, libMopGertec.so.2,
   libTecEGertec.so.1, libsk_access.so): one keyboard model shared by four thin layers with each maker's names
   and answer conventions. Tests link libpvtecusb_sim.so to control it; the layers, loaded by name, link it too,
   so both see the same state. */
#ifndef TECUSB_SIM_H
#define TECUSB_SIM_H

#ifdef __cplusplus
extern "C" {
#endif

/* A keyboard just plugged in: closed, display blank with the cursor at 0, no keys, no card, nothing scripted,
   empty journal. */
void TECUSB_reinicia(void);

/* The next call of funcao (the maker's exact name) answers resultado instead of its usual answer; several
   queue up. An opening answered with something else than the maker's success leaves the keyboard closed. */
void TECUSB_resultado(const char *funcao, int resultado);

/* Keys the keyboard holds for its key queries (libMopGertec's key read, libsk_access's serial data), and the
   card data of libMopGertec's card read. */
void TECUSB_teclas(const char *texto);
void TECUSB_cartao(const char *dados);
/* The next LEC_Leitura of libTecEGertec: its result and the texts of its two areas (NULL: empty). */
void TECUSB_leitura_gertec(int resultado, const char *area1, const char *area2);

/* The keyboard: open, its display (80 cells, line 1 then line 2), the cursor mode last set, the card reader
   switched on (1), off (0) or never (-1). */
int TECUSB_aberto(void);
const char *TECUSB_visor(void);
int TECUSB_modo_cursor(void);
int TECUSB_leitor(void);

/* Calls of a function so far; the journal, one line a call ("Nome(args)=result", texts in double quotes),
   joined by line feeds. */
int TECUSB_chamadas(const char *funcao);
const char *TECUSB_diario(void);
void TECUSB_limpa_diario(void);

/* ---- For the makers' layers ---------------------------------------------------------------------------- */

/* The answer of a call: the scripted one when there is one, else padrao. */
int tecusb_resposta(const char *funcao, int padrao);
void tecusb_anota(const char *funcao, int resultado, const char *formato, ...) __attribute__((format(printf, 3, 4)));
void tecusb_abre(int aberto);
void tecusb_limpa_visor(void);
/* Positions the cursor at a 0-based line and column; 0 when that cell does not exist. */
int tecusb_posiciona(int linha, int coluna);
void tecusb_escreve(const char *texto, int n);
void tecusb_cursor(int modo);
void tecusb_liga_leitor(int liga);
/* Takes up to max bytes of the keys (of the card); returns how many. */
int tecusb_pega_teclas(char *saida, int max);
int tecusb_pega_cartao(char *saida, int max);
int tecusb_tem_teclas(void);
int tecusb_tem_cartao(void);
/* The scripted LEC_Leitura: its result and areas (240 bytes each); 0 with empty areas (nothing read) when none
   is scripted. */
int tecusb_leitura_gertec(char *area1, char *area2);

#ifdef __cplusplus
}
#endif

#endif
