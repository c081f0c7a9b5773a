// The SMS code of the consumer-brand campaigns, shared by libpvpromosms (Danone) and the promotions engine
// (Nestle): the campaigns' constants, the code routine and the handler that writes the receipt text. The byte
// order and the three substitutions below are fixed here once; the brands' services read the codes back with
// the same.
#ifndef PV_CODIGO_SMS_H
#define PV_CODIGO_SMS_H

#include <cstddef>
#include <cstdint>

namespace pvpromosms {

// The cipher block's bytes in the order their hexadecimal digits are written: position i of the code's 16
// digits shows byte kOrdemDosBytes[i] (0 = the block's first byte).
inline constexpr uint8_t kOrdemDosBytes[8] = {5, 2, 7, 0, 3, 6, 1, 4};

// From the code's fourth character on, these hexadecimal digits are written as letters outside the hexadecimal
// alphabet, so that a 0 is not read as the letter O, a 1 as I and an 8 as B.
struct Troca {
    char de;
    char para;
};
inline constexpr Troca kTrocas[3] = {{'0', 'X'}, {'1', 'Y'}, {'8', 'Z'}};

// The code: prefix (2), kind letter (1), 16 digits of the cipher block.
constexpr size_t kTamCodigo = 19;
// First character after the prefix and the kind letter.
constexpr size_t kInicioDosDigitos = 3;
// Room for the handler's text: the campaign text (up to 160 characters), the mark, the code and a NUL.
constexpr size_t kTamTexto = 200;

enum class Texto {
    conforme_o_arquivo, // the short text when the text file starts with "1", else the long one
    arquivo_ou_padrao,  // the text file's line, or the built-in text when it is empty
};

struct Campanha {
    const char *arquivo_chave;  // first line: code prefix (2) and seven key characters
    const char *arquivo_texto;
    size_t tam_texto;           // characters of the text file's line that count
    const char *arquivo_marca;  // "1" first: a newline and the byte 0xF9 before the code
    long ultimo_dia;            // local date written "%03d%02d%02d" (years since 1900, month 0..11, day)
    bool aceita_y;              // the client flag Y (an identified client); N is always accepted
    char letra_y;               // kind letter of a code with flag Y
    char letra_n;               // kind letter of a code with flag N
    int tipo;                   // last two plain digits
    Texto texto;
    const char *texto_curto;    // conforme_o_arquivo: with "1"; arquivo_ou_padrao: the built-in text
    const char *texto_longo;    // conforme_o_arquivo: otherwise
};

// Nestle: codes made up to 31 May 2009, flags Y and N.
inline constexpr Campanha kNestle = {
    "NESTLECH.CFG", "NESTLE01.CFG", 19, "NESTLE00.CFG", 1090431, true, 'A', 'K', 3, Texto::conforme_o_arquivo,
    "Promocao Nestle: envie o codigo via mensagem de texto (SMS) do seu celular para 70000 e participe!!! ",
    "Promocao Nestle Torce por Voce: envie o codigo via mensagem de texto (SMS) do seu celular para 70000 e "
    "participe!!! ",
};

// Danone: codes made up to 2 August 2010, flag N only.
inline constexpr Campanha kDanone = {
    "DANONECH.CFG", "DANONE01.CFG", 160, "DANONE00.CFG", 1100702, false, 'F', 'F', 5, Texto::arquivo_ou_padrao,
    "Activia da' Brastemp: envie o codigo abaixo via mensagem de texto (SMS) do seu celular para 49701 e "
    "participe! ",
    nullptr,
};

// The code routine: 1 with the code and a NUL in codigo (kTamCodigo + 1 bytes), or the result that refuses it
// (0, -1 .. -6, -8, -100). unidades: the value in stored units (cents); flag: the client flag.
int codigo_sms(const Campanha &c, uint32_t primeiro, uint32_t segundo, uint32_t terceiro, int64_t unidades,
               char flag, const char *linha_chave, char *codigo);

// The handler: the routine's inputs from the files and the client text, its result into *resultado, and with
// result 1 the campaign text, the mark and the code into texto. Returns 1 when the text was written, else 0.
int aplica(const Campanha &c, int *resultado, char *texto, uint32_t primeiro, uint32_t segundo, uint32_t terceiro,
           const uint8_t valor[6], const char *cliente);

}  // namespace pvpromosms

#endif  // PV_CODIGO_SMS_H
