// Simulated Epson regulatory reads and the document station: the fiscal-memory readings (printed and into a file),
// the tape-memory mirror and the Ato COTEPE file under the prefix given (with the library's own signature line
// unless switched off), binary dumps, the CF-e search key; cheques, endorsement, authentication, the MICR reader and
// bar codes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "epsonsim.h"
#include "interfaceepson.h"

using epsonsim::Chamada;
using epsonsim::Recusa;
using epsonsim::estado;
using epsonsim::executa;

namespace {

// Bounds of the printed modes (4 to 7) and of the file-only modes (16 to 19) that leitura_mf
// accepts.
constexpr int kModoFullReducoes = 4, kModoSimplesData = 7;
constexpr int kModoArquivoFullReducoes = 16, kModoArquivoSimplesData = 19;

// Every function in this file reads or changes the documents part of the simulator state through
// this accessor.
SIMECF_DOCUMENTOS &doc() { return estado().documentos; }

// The library's own signature line, while it is switched on.
std::string assinado(const std::string &conteudo) {
  // With ead_desligada 0 the content gets "EAD", 256 '0' characters and CRLF appended;
  // EPSON_Config_Habilita_EAD sets the flag.
  return doc().ead_desligada != 0 ? conteudo : conteudo + "EAD" + std::string(256, '0') + "\r\n";
}

Recusa grava(const char *arquivo, const std::string &conteudo) {
  // A failed write becomes Recusa::argumento, the same refusal a bad parameter gets, so callers
  // cannot tell the two apart.
  return simnucleo::grava_arquivo(arquivo, conteudo) ? Recusa::nenhuma : Recusa::argumento;
}

// Modes 4 to 7 print the reading (and leave it in the file), 16 to 19 only write it; even modes by reductions,
// 4, 5, 16 and 17 complete.
Recusa leitura_mf(const char *inicio, const char *fim, int modo, const char *arquivo) {
  // Mode 8 or 15, for example, falls in neither range and is refused before anything is read.
  const bool impressa = modo >= kModoFullReducoes && modo <= kModoSimplesData;
  if (!impressa && (modo < kModoArquivoFullReducoes || modo > kModoArquivoSimplesData)) return Recusa::argumento;
  // m is the offset in its range, 0 to 3: mode 18 gives m 2, so the third argument (m even) is
  // true and the fourth (m below 2) false; mode 5 gives m 1, false and true.
  const int m = impressa ? modo - kModoFullReducoes : modo - kModoArquivoFullReducoes;
  const std::string t = simnucleo::leitura_da_memoria_fiscal(inicio, fim, m % 2 == 0, m < 2);
  // Printed modes still go on to write the file below.
  if (impressa) simnucleo::imprime(t.c_str());
  return grava(arquivo, t);
}

// Shared by the four dump calls: null texts become empty, and estado().impresso joins the source
// text, so the dump changes as more is printed.
int binario(Chamada &c, const char *destino, const char *marca, const char *tipo, const char *inicio,
            const char *fim, const char *trabalho) {
  return executa(c, 0, [&] {
    const std::string b = simnucleo::despejo_binario(
        marca, std::string(tipo != nullptr ? tipo : "") + "|" + (inicio != nullptr ? inicio : "") + "|" +
                   (fim != nullptr ? fim : "") + "|" + estado().impresso);
    // trabalho, when given, is written first; if that write fails, destino is never written.
    if (trabalho != nullptr && grava(trabalho, b) != Recusa::nenhuma) return Recusa::argumento;
    return grava(destino, b);
  });
}

}  // namespace

extern "C" {

int EPSON_RelatorioFiscal_Leitura_MF(const char *inicio, const char *fim, int modo, char *buffer, const char *arquivo,
                                     unsigned int *tamanho, int tamanho_buffer) {
  Chamada c("EPSON_RelatorioFiscal_Leitura_MF");
  // *tamanho is recorded, or -1 when tamanho is null.
  c.texto(inicio).texto(fim).numero(modo).saida_marcada().texto(arquivo).numero(tamanho != nullptr ? *tamanho : -1);
  c.numero(tamanho_buffer);
  return executa(c, 0, [&] {
    // The buffer only gets an empty text, and only when it has room; the reading itself goes to
    // the file.
    if (buffer != nullptr && tamanho_buffer > 0) buffer[0] = '\0';
    return leitura_mf(inicio, fim, modo, arquivo);
  });
}

int EPSON_SCU_RelatorioFiscal_Leitura_MF(const char *reservado, const char *tipo, const char *faixa,
                                         const char *inicio, const char *fim, char *buffer) {
  Chamada c("EPSON_SCU_RelatorioFiscal_Leitura_MF");
  c.texto(reservado).texto(tipo).texto(faixa).texto(inicio).texto(fim).saida_marcada();
  return executa(c, 0, [&] {
    // tipo must be non-null and faixa exactly "1" or "2"; otherwise nothing is printed and the
    // buffer is untouched.
    if (tipo == nullptr || faixa == nullptr || (std::strcmp(faixa, "1") != 0 && std::strcmp(faixa, "2") != 0)) {
      return Recusa::argumento;
    }
    if (buffer != nullptr) buffer[0] = '\0';
    // faixa "2" sets the flag that even modes set in leitura_mf, and tipo "1" the one modes 4, 5,
    // 16 and 17 set.
    const std::string t =
        simnucleo::leitura_da_memoria_fiscal(inicio, fim, std::strcmp(faixa, "2") == 0, std::strcmp(tipo, "1") == 0);
    simnucleo::imprime(t.c_str());
    return Recusa::nenhuma;
  });
}

int EPSON_Config_Habilita_EAD(int habilita) {
  Chamada c("EPSON_Config_Habilita_EAD");
  c.numero(habilita);
  return executa(c, 0, [&] {
    // Stores the inverse: habilita 0 gives ead_desligada 1, and habilita 5 gives 0, so the
    // signature line is added.
    doc().ead_desligada = habilita == 0 ? 1 : 0;
    return Recusa::nenhuma;
  });
}

// Contents 0: the mirror of the tape memory ("<prefix>_ESP.txt"); 22 and 23: the Ato COTEPE file
// ("<prefix>_CTP.txt"). Range 0 by dates, 2 by COO.
int EPSON_Obter_Dados_MF_MFD(const char *inicio, const char *fim, int faixa, int bloco, int formato, int reservado,
                             const char *prefixo) {
  Chamada c("EPSON_Obter_Dados_MF_MFD");
  c.texto(inicio).texto(fim).numero(faixa).numero(bloco).numero(formato).numero(reservado).texto(prefixo);
  return executa(c, 0, [&] {
    // A null prefix or a range other than 0 or 2 is refused before any file is written.
    if (prefixo == nullptr || (faixa != 0 && faixa != 2)) return Recusa::argumento;
    if (formato == 0) {
      // faixa 2 sets espelho_da_fita's last flag; prefixo "out" gives the file "out_ESP.txt".
      return grava((std::string(prefixo) + "_ESP.txt").c_str(),
                   assinado(simnucleo::espelho_da_fita(inicio, fim, faixa == 2)));
    }
    // Any format besides 0, 22 or 23 is refused; 22 and 23 write the same file and ignore faixa.
    if (formato != 22 && formato != 23) return Recusa::argumento;
    return grava((std::string(prefixo) + "_CTP.txt").c_str(), assinado(simnucleo::arquivo_ato_cotepe(inicio, fim)));
  });
}

int EPSON_Obter_Arquivos_Binarios(const char *inicio, const char *fim, int faixa, const char *trabalho,
                                  const char *destino) {
  Chamada c("EPSON_Obter_Arquivos_Binarios");
  c.texto(inicio).texto(fim).numero(faixa).texto(trabalho).texto(destino);
  // faixa & 7 keeps three bits, so faixa 2 gives "2" and faixa 10 also gives "2".
  const char tipo[2] = {static_cast<char>('0' + (faixa & 7)), '\0'};
  return binario(c, destino, "EPSONMFD", tipo, inicio, fim, trabalho);
}

int EPSON_Obter_Arquivo_Binario_MF(const char *destino) {
  Chamada c("EPSON_Obter_Arquivo_Binario_MF");
  c.texto(destino);
  // No range and no work file, so the dump's source text is "|||" followed by the printed text.
  return binario(c, destino, "EPSON-MF", "", "", "", nullptr);
}

int EPSON_SCU_Obter_Binario_MF(const char *tipo, const char *inicio, const char *fim, const char *destino) {
  Chamada c("EPSON_SCU_Obter_Binario_MF");
  c.texto(tipo).texto(inicio).texto(fim).texto(destino);
  return binario(c, destino, "EPSON-MF", tipo, inicio, fim, nullptr);
}

int EPSON_SCU_Obter_Binario_MFD(const char *tipo, const char *inicio, const char *fim, const char *destino) {
  Chamada c("EPSON_SCU_Obter_Binario_MFD");
  c.texto(tipo).texto(inicio).texto(fim).texto(destino);
  // Same as the MF dump but marked "EPSONMFD", the marker EPSON_Obter_Arquivos_Binarios also uses.
  return binario(c, destino, "EPSONMFD", tipo, inicio, fim, nullptr);
}

// The key of the CF-e of a COO ("CFe" and 44 digits).
int EPSON_ESC_ECF_Obter_Chave_Busca_CFE(const char *coo, char *chave) {
  Chamada c("EPSON_ESC_ECF_Obter_Chave_Busca_CFE");
  c.texto(coo).saida_marcada();
  return executa(c, 0, [&] {
    // Only a null or empty COO is refused; a non-numeric one reaches atoi and becomes 0.
    if (coo == nullptr || coo[0] == '\0') return Recusa::argumento;
    char t[64];
    // A fixed digit prefix, numero_caixa as text, then the COO zero-padded to 18 digits, so "123"
    // ends the key in fifteen zeros and 123.
    std::snprintf(t, sizeof t, "CFe3526121234567800019559%s%018d", estado().numero_caixa, std::atoi(coo));
    simnucleo::copia(chave, t);
    return Recusa::nenhuma;
  });
}

int EPSON_Obter_Simbolo_Moeda(char *simbolo) {
  Chamada c("EPSON_Obter_Simbolo_Moeda");
  c.saida_marcada();
  return executa(c, 0, [&] {
    char t[16];
    // "%4s" right-aligns in four places, so the default "R$" comes out as two spaces then "R$";
    // longer symbols are not cut short.
    std::snprintf(t, sizeof t, "%4s", doc().simbolo_moeda[0] != '\0' ? doc().simbolo_moeda : "R$");
    simnucleo::copia(simbolo, t);
    return Recusa::nenhuma;
  });
}

int EPSON_Obter_Total_Troco(char *troco) {
  Chamada c("EPSON_Obter_Total_Troco");
  c.saida_marcada();
  return executa(c, 0, [&] {
    char t[24];
    // troco as 17 zero-padded digits, so 150 gives "00000000000000150".
    std::snprintf(t, sizeof t, "%017lld", static_cast<long long>(doc().troco));
    simnucleo::copia(troco, t);
    return Recusa::nenhuma;
  });
}

// ---- Document station ----------------------------------------------------------------------------------------

int EPSON_Cheque_Configurar_Moeda(const char *singular, const char *plural) {
  Chamada c("EPSON_Cheque_Configurar_Moeda");
  c.texto(singular).texto(plural);
  // Accepts any texts and changes no state.
  return executa(c, 0, [] { return Recusa::nenhuma; });
}

int EPSON_Cheque_ImprimirEX(const char *numero, const char *valor, unsigned int casas, const char *texto1,
                            const char *texto2, const char *data, const char *extra) {
  Chamada c("EPSON_Cheque_ImprimirEX");
  c.texto(numero).texto(valor).numero(static_cast<long>(casas)).texto(texto1).texto(texto2).texto(data).texto(extra);
  return executa(c, 0, [&] {
    char campos[512];
    // Fields in argument order with casas as an unsigned number; anything beyond 511 characters is
    // cut.
    std::snprintf(campos, sizeof campos, "%s|%s|%u|%s|%s|%s|%s", numero, valor, casas, texto1, texto2, data, extra);
    return simnucleo::imprime_cheque(campos);
  });
}

int EPSON_Cheque_Cancelar_Impressao(void) {
  Chamada c("EPSON_Cheque_Cancelar_Impressao");
  return executa(c, 0, [] {
    // Marks the cheque station as free; the body always reports success.
    doc().cheque_ocupado = 0;
    return Recusa::nenhuma;
  });
}

int EPSON_Cheque_Ejetar_Endosso(void) {
  Chamada c("EPSON_Cheque_Ejetar_Endosso");
  return executa(c, 0, [] {
    // Releases the document through simnucleo::libera_documento; the body always reports success.
    simnucleo::libera_documento();
    return Recusa::nenhuma;
  });
}

int EPSON_Cheque_Endosso_EstacaoCFG(const char *posicao, const char *rotacao, unsigned int fonte, const char *texto,
                                    int ejeta) {
  Chamada c("EPSON_Cheque_Endosso_EstacaoCFG");
  c.texto(posicao).texto(rotacao).numero(static_cast<long>(fonte)).texto(texto).numero(ejeta);
  // Endorsement prints through the same autentica call as EPSON_Autenticar_Imprimir, with its
  // second flag set.
  return executa(c, 0, [&] { return simnucleo::autentica(texto, true); });
}

int EPSON_Cheque_Ler_MICR(char *micr) {
  Chamada c("EPSON_Cheque_Ler_MICR");
  c.saida_marcada();
  return executa(c, 0, [&] {
    char t[64];
    // t is filled by le_cmc7 and copied out only on success, so micr keeps its old content after a
    // failed read.
    const Recusa r = simnucleo::le_cmc7(t);
    if (r == Recusa::nenhuma) simnucleo::copia(micr, t);
    return r;
  });
}

int EPSON_Autenticar_Imprimir(const char *texto) {
  Chamada c("EPSON_Autenticar_Imprimir");
  c.texto(texto);
  return executa(c, 0, [&] { return simnucleo::autentica(texto, false); });
}

int EPSON_Autenticar_Reimprimir(void) {
  Chamada c("EPSON_Autenticar_Reimprimir");
  // Reprints doc().ultima_autenticacao through the same path as a new authentication.
  return executa(c, 0, [] { return simnucleo::autentica(doc().ultima_autenticacao, false); });
}

int EPSON_NaoFiscal_Imprimir_Codigo_Barras(int tipo, int altura, int largura, int posicao, int fonte,
                                           const char *codigo) {
  Chamada c("EPSON_NaoFiscal_Imprimir_Codigo_Barras");
  c.numero(tipo).numero(altura).numero(largura).numero(posicao).numero(fonte).texto(codigo);
  return executa(c, 0, [&] {
    SIMECF_DOCUMENTOS &d = doc();
    // The size, position and font settings are stored before printing and stay even when the code
    // is refused.
    d.codbar_altura = altura;
    d.codbar_largura = largura;
    d.codbar_posicao = posicao;
    d.codbar_fonte = fonte;
    char simbologia[8];
    // tipo as a decimal text, so 3 gives "3".
    std::snprintf(simbologia, sizeof simbologia, "%d", tipo);
    return simnucleo::codigo_de_barras(simbologia, codigo);
  });
}

}  // extern "C"
