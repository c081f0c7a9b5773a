/* libpvpdfprint: PDF and text files printed on a spooled printer with "lpr" or "lp" (found on PATH), a PDF turned
   into PostScript by "acroread" first unless configured not to. The file "ZPDF00.CFG" of the working folder is read
   at every call; every print is recorded in "ZPDF_ULTIMO.TXT". */
#ifndef PVPDFPRINT_H
#define PVPDFPRINT_H

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

#define ZPDF_ARQUIVO_CFG "ZPDF00.CFG"
#define ZPDF_ARQUIVO_ULTIMO "ZPDF_ULTIMO.TXT"

/* Bits of "linux.opcoes". */
#define ZPDF_OPCAO_SEM_CONVERSAO 0x01 /* the PDF goes to the spooler as it is */
#define ZPDF_OPCAO_LP 0x02            /* "lp -d" instead of "lpr -P" */

/* The longest command line, in characters. */
#define ZPDF_TAM_LINHA 523

/* The file at caminho to the printer: 0 when the spooler could be started (its own outcome is in
   "ZPDF_ULTIMO.TXT"), 1 when no process could be made or the command line would pass ZPDF_TAM_LINHA. */
int ZPDF_imprime_pdf(const char *caminho);
/* The text file at caminho to the printer named (NULL: the configured one): 0, or 4 as 1 above. */
int ZPDF_imprime_texto(const char *caminho, const char *impressora);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
