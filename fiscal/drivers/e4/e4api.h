/* The functions of the E4 vendor library as the drivers call them. Every function returns a 16-bit signed result
   (0 success) in an int; texts are terminated strings, "saida" buffers are filled by the library. */
#ifndef E4API_H
#define E4API_H

#ifdef __cplusplus
extern "C" {
#endif

int E4Open(unsigned char porta, int modo);
int E4Close(void);
int E4CorteImp(int corta);
int E4ImpItem(int uma_linha);
int E4Status(char *saida);
int E4StaECF(unsigned char *documento, unsigned char *reducao);
int E4StatGv(unsigned char *gaveta);
int E4OpenGv(void);
/* Date DDMMYYYY, time HHMM, summer-time byte, date of the fiscal day DDMMYYYY, one byte more. */
int E4RdData(char *data, char *hora, unsigned char *verao, char *data_dia, unsigned char *outro);
int E4InfEspECF(int codigo, char *saida);
int E4ValAtu(unsigned char registro, char *saida);
int E4ValRed(unsigned char registro, char *saida);
int E4InfCup(short informacao, char *saida);
int E4VerRP(int registro, char *nome, char *caracter);
int E4IniCup(int documento);
int E4FimCup(void);
int E4CanCup(void);
int E4IniCP(int documento, const char *texto);
#if (defined(E4_GERACAO) && E4_GERACAO == 1) || (defined(E4SIM_GERACAO) && E4SIM_GERACAO == 1)
/* The first generation closes with the header picture: (7, 1). */
int E4FimCP(int modo, int cliche);
#else
int E4FimCP(int modo, const char *texto);
#endif
int E4OpeCNF(unsigned char totalizador, const char *tipo, const char *nome, const char *valor);
int E4IteCFEsp(unsigned char tributo, const char *codigo, const char *descricao, const char *quantidade,
               const char *preco, const char *unidade);
int E4IteCFEsp2(unsigned char tributo, const char *codigo, const char *descricao, const char *quantidade,
                const char *preco, const char *unidade, int trunca);
int E4DesIt(int tipo, int codigo, short item, const char *valor, const char *texto);
int E4AcrIt(int tipo, int codigo, short item, const char *valor, const char *texto);
int E4DesCup(int tipo, const char *valor, const char *texto);
int E4AcrCup(int tipo, const char *valor, const char *texto);
int E4CanIt(int codigo, short item, int tipo, const char *texto);
int E4RegPag(unsigned char indice, const char *valor);
int E4RegPagEsp(unsigned char indice, const char *valor, const char *texto);
int E4Cons(const char *nome, const char *documento, const char *endereco);
int E4Print(const char *texto);
int E4Aut(const char *texto);
int E4ImpChq(short banco, const char *favorecido, const char *cidade, const char *data, const char *valor,
             const char *texto1, const char *texto2);
int E4LeCMC7(char *saida);
int E4AvancaPapel(int modo, int linhas);
int E4CortaPapel(void);
int E4Verao(int entra);
int E4LMF(int por_reducao, int simplificada, const char *primeiro, const char *ultimo);
int E4LMFSerial(int por_reducao, int simplificada, const char *primeiro, const char *ultimo, const char *arquivo);
int E4LeMFD(int por_coo, const char *primeiro, const char *ultimo, const char *arquivo);
int E4DadosUltimaReducaoMFD(char *registro);
/* The first generation's own. */
int E4Fila(int *estado);
int E4Reset(int nivel);
int E4IteCF(unsigned char tributo, const char *codigo, const char *descricao, const char *quantidade,
            const char *preco);
int E4TotCup(void);
int E4Troco(void);
int E4IniDoc(void);
int E4FimDoc(void);

#ifdef __cplusplus
}
#endif

#endif
