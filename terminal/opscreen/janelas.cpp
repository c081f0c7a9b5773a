// The operator screen's windows: their table and "ZIGK.CFG", each change drawn on the console and sent to the
// presentations (window n is their windows 2n, its title, and 2n + 1, its body), and the background screens.
#include "opscreen_internal.h"

#include "pvcharset.h"
#include "pvconsole.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// A bit set of ZIGK_CONSOLE, ZIGK_CMD_NOVOS and ZIGK_GEOMETRIA; this file reads it and never
// writes it.
int ZIGK_modo_console = 0;
// Zero means the presentations are in use (remoto()). Every KIGZ_ call in this file checks it,
// except those in ZIG_fim_sincro and ZIG_precisa_sincronizar.
int ZIG_sem_graficos = 0;
int ZIG_situacao = 0;
// Table, configuration and buffer failures set it. The entry points that find no window or no
// table return its current value rather than a fresh code.
int ZIG_coderro = 0;
int ZIG_driver_grafico = 0;
char ZIG_pathtodriver[256] = "";
uint8_t ZIG_sem_funcao_2C = 0;

namespace {

// The window count used until ZIG_inicia_modo_grafico asks for more.
constexpr int kQuantidadePadrao = 5;
constexpr int kTituloMax = 60;
// Size of the configuration line buffer, terminator included.
constexpr int kLinhaCfg = 2048;
constexpr uint8_t kAtributosFixos[10] = {0x6F, 0x4F, 0x1E, 0x0A, 0x2F, 0x70, 0x3F, 0x1F, 0x0E, 0x5F};

// One window. texto holds tamanho characters plus a zero. coluna0 and linha0 are zero-based
// console offsets that desenha turns into 1-based cells.
struct Janela {
    uint16_t colunas;
    uint16_t linhas;
    uint8_t habilitada;
    char titulo[kTituloMax + 1];
    char *texto;
    int tamanho;  // of the text, lines * columns when it was made
    int32_t coluna0;
    int32_t linha0;
    uint8_t fundo;
    uint8_t frente;
};

// capacidade is how many windows are allocated and quantidade how many are in use. quantidade may
// be set before the table exists, so janela() checks both.
struct Tabela {
    Janela *janelas;
    int capacidade;
    int quantidade;
    // Makes doneconio get registered with atexit once, however many times the screen is started.
    bool fim_registrado;
};
// Starts empty; garante_tabela builds it on first use.
Tabela tabela{nullptr, 0, kQuantidadePadrao, false};

Janela padrao(int n) {
    Janela j{};
    j.colunas = 39;
    j.linhas = 1;
    j.habilitada = n < 14 ? 1 : 0;
    j.linha0 = n + 1;
    j.frente = 15;
    return j;
}

// Makes room for at least n windows (new ones with the defaults); false without memory.
bool cresce(int n) {
    // Enough room already: nothing changes, and the table never shrinks.
    if (tabela.janelas != nullptr && n <= tabela.capacidade) return true;
    // realloc of a null pointer allocates, so the first build and later growth share this path.
    auto *novas = static_cast<Janela *>(std::realloc(tabela.janelas, sizeof(Janela) * static_cast<size_t>(n)));
    if (novas == nullptr) return false;
    // Only the new slots get defaults; existing windows keep their settings and text pointers.
    for (int i = tabela.janelas != nullptr ? tabela.capacidade : 0; i < n; ++i) novas[i] = padrao(i);
    tabela.janelas = novas;
    tabela.capacidade = n;
    return true;
}

// Any entry point builds the table with tabela.quantidade windows. Calls made before
// ZIG_inicia_modo_grafico therefore find default windows that have no text buffer.
bool garante_tabela() {
    if (tabela.janelas != nullptr) return true;
    if (cresce(tabela.quantidade)) return true;
    ZIG_coderro = ZIG_ERRO_TABELA;
    return false;
}

// The window of number n, or nullptr for a number outside the table.
Janela *janela(int n) {
    if (n < 0 || n >= tabela.quantidade || n >= tabela.capacidade || tabela.janelas == nullptr) return nullptr;
    return &tabela.janelas[n];
}

bool console() { return (ZIGK_modo_console & ZIGK_CONSOLE) != 0; }
bool remoto() { return ZIG_sem_graficos == 0; }
// The current lines times columns, which can differ from Janela::tamanho after the configuration
// changes the size.
int tamanho(const Janela &j) { return j.linhas * j.colunas; }

void pinta(int linha, int coluna, int atributo, int c) {
    // Only the 1-based 80x25 screen is drawn, and its bottom-right cell is never written;
    // pinta_fundos relies on that.
    if (coluna < 1 || coluna > 80 || linha < 1 || linha > 25 || (linha == 25 && coluna == 80)) return;
    gotoxy(coluna, linha);
    textattr(atributo);
    putch(c);
}

// One character of window n at position p on the console.
void desenha(int n, int p, int c) {
    if (!console()) return;
    const Janela *j = janela(n);
    if (j == nullptr) return;
    int linha, coluna, atributo;
    if ((ZIGK_modo_console & ZIGK_GEOMETRIA) != 0) {
        if (j->habilitada == 0 || j->colunas == 0 || p >= tamanho(*j)) return;
        linha = p / j->colunas + j->linha0 + 1;
        coluna = p % j->colunas + j->coluna0 + 1;
        atributo = (j->fundo & 7) * 16 + (j->frente & 15);
    } else {
        if (n > 24 || p > 38) return;
        linha = 24 - n / 2;
        coluna = (n % 2) != 0 ? p + 1 : p + 41;
        atributo = kAtributosFixos[n % 10];
    }
    pinta(linha, coluna, atributo, Z8859_filtra_carac(static_cast<unsigned char>(c)));
}

void apaga_area(int n) {
    const Janela *j = janela(n);
    if (!console() || j == nullptr) return;
    // In the fixed layout 40 positions are blanked; desenha drops the 40th.
    const int fim = (ZIGK_modo_console & ZIGK_GEOMETRIA) != 0 ? tamanho(*j) : 40;
    for (int p = 0; p < fim; ++p) desenha(n, p, ' ');
}

// Case-insensitive prefix test. Each texto character is uppercased, so chave must already be
// uppercase; a texto shorter than chave fails.
bool comeca_com(const char *texto, const char *chave) {
    for (; *chave != '\0'; ++chave, ++texto) {
        if (*texto == '\0' || std::toupper(static_cast<unsigned char>(*texto)) != *chave) return false;
    }
    return true;
}

struct NomeCor {
    const char *nome;
    uint8_t cor;
};
constexpr NomeCor kCores[] = {
    {"BRANCO", 15},      {"AZUL", 1},         {"VERDE", 2},          {"CYAN", 3},
    {"VERMELHO", 4},     {"MAGENTA", 5},      {"MARROM", 6},         {"LIGHTGRAY", 7},
    {"DARKGRAY", 8},     {"AZUL-CLARO", 9},   {"VERDE-CLARO", 10},   {"LIGHTCYAN", 11},
    {"VERMELHO-CLARO", 12}, {"MAGENTA-CLARO", 13}, {"AMARELO", 14},  {"PRETO", 0},
};

// The longest matching name wins, and only as a prefix. "azul-claro" matches AZUL (4 letters) and
// AZUL-CLARO (10), giving 9; "VERDEX" gives 2; an unknown name gives 15.
uint8_t cor(const char *valor) {
    size_t melhor = 0;
    uint8_t resultado = 15;
    for (const NomeCor &c : kCores) {
        const size_t n = std::strlen(c.nome);
        if (n > melhor && comeca_com(valor, c.nome)) {
            melhor = n;
            resultado = c.cor;
        }
    }
    return resultado;
}

enum class Chave { Visor, ColunaInicial, LinhaInicial, Fundo, Frente, Colunas, Linhas, Titulo, Desenha };

struct ChaveCfg {
    const char *texto;
    Chave chave;
};
constexpr ChaveCfg kChaves[] = {
    {"VISOR=", Chave::Visor},       {"COLUNA_INICIAL=", Chave::ColunaInicial}, {"LINHA_INICIAL=", Chave::LinhaInicial},
    {"FUNDO_COR=", Chave::Fundo},   {"FONTE_COR=", Chave::Frente},             {"COLUNAS=", Chave::Colunas},
    {"LINHAS=", Chave::Linhas},     {"TIT_MENSA=", Chave::Titulo},             {"DESENHA=", Chave::Desenha},
};

// Numbers are parsed with strtol base 10, so text that is not a number gives 0. Column and line
// counts keep only their low 16 bits; 70000 becomes 4464.
void aplica(Janela &j, Chave chave, const char *valor) {
    switch (chave) {
        case Chave::ColunaInicial: j.coluna0 = static_cast<int32_t>(std::strtol(valor, nullptr, 10)); break;
        case Chave::LinhaInicial: j.linha0 = static_cast<int32_t>(std::strtol(valor, nullptr, 10)); break;
        case Chave::Fundo: j.fundo = cor(valor); break;
        case Chave::Frente: j.frente = cor(valor); break;
        case Chave::Colunas: j.colunas = static_cast<uint16_t>(std::strtol(valor, nullptr, 10)); break;
        case Chave::Linhas: j.linhas = static_cast<uint16_t>(std::strtol(valor, nullptr, 10)); break;
        case Chave::Titulo:
            // strncpy leaves no terminator for a value of 60 or more characters, hence the
            // explicit zero after it.
            std::strncpy(j.titulo, valor, kTituloMax);
            j.titulo[kTituloMax] = '\0';
            break;
        // Only a value starting with uppercase "NAO" disables drawing; any other value enables it.
        case Chave::Desenha: j.habilitada = std::strncmp(valor, "NAO", 3) == 0 ? 0 : 1; break;
        case Chave::Visor: break;
    }
}

// Reads "ZIGK.CFG" of the working folder; a missing file is no error. False without memory for its line.
bool le_configuracao() {
    std::FILE *f = std::fopen("ZIGK.CFG", "r");
    if (f == nullptr) return true;
    char *linha = static_cast<char *>(std::malloc(kLinhaCfg));
    if (linha == nullptr) {
        std::fclose(f);
        return false;
    }
    // Each VISOR= selects the window that the following keys change, until the next VISOR=. Keys
    // before any VISOR= are ignored. VISOR=-1 becomes 65535, outside the table, so janela()
    // returns null and the keys that follow are dropped.
    long selecionada = -1;
    while (pvopscreen::le_linha(f, linha, kLinhaCfg)) {
        const char *p = linha;
        while (pvopscreen::branco(static_cast<unsigned char>(*p))) ++p;
        if (*p == '\0') continue;
        for (const ChaveCfg &c : kChaves) {
            if (!comeca_com(p, c.texto)) continue;
            const char *valor = p + std::strlen(c.texto);
            if (c.chave == Chave::Visor) {
                selecionada = static_cast<uint16_t>(std::strtol(valor, nullptr, 10));
            } else if (selecionada >= 0) {
                Janela *j = janela(static_cast<int>(selecionada));
                if (j != nullptr) {
                    Janela copia = *j;
                    aplica(copia, c.chave, valor);
                    *j = copia;
                }
            }
            // The first matching key ends the search; lines with no known key are ignored.
            break;
        }
    }
    std::free(linha);
    std::fclose(f);
    return true;
}

// For each attribute, a ZIGFU_ file fills the whole screen and a ZIGFUN file draws its characters
// in that attribute; the names carry foreground then background in hex. Foreground 14 on
// background 1 reads "ZIGFU_E1.TXT" with attribute 30. All fills run before any text file, so text
// lands on top.
void pinta_fundos() {
    char nome[32];
    for (int fundo = 0; fundo < 16; ++fundo) {
        for (int frente = 0; frente < 16; ++frente) {
            std::snprintf(nome, sizeof nome, "ZIGFU_%X%X.TXT", frente, fundo);
            std::FILE *f = std::fopen(nome, "r");
            if (f == nullptr) continue;
            std::fclose(f);
            textattr(fundo * 16 + frente);
            gotoxy(1, 1);
            // The console never writes the bottom-right cell, so the whole screen fills without scrolling.
            cputs(std::string(80 * 25, ' ').c_str());
        }
    }
    for (int fundo = 0; fundo < 16; ++fundo) {
        for (int frente = 0; frente < 16; ++frente) {
            std::snprintf(nome, sizeof nome, "ZIGFUN%X%X.TXT", frente, fundo);
            std::FILE *f = std::fopen(nome, "r");
            if (f == nullptr) continue;
            int linha = 1, coluna = 1;
            for (int c; (c = std::fgetc(f)) != EOF;) {
                if (c == '\n') {
                    ++linha;
                    coluna = 1;
                } else if (c == '\r') {
                    coluna = 1;
                } else if (c == '\\') {
                    ++coluna;
                } else {
                    pinta(linha, coluna, fundo * 16 + frente, c);
                    ++coluna;
                }
            }
            std::fclose(f);
        }
    }
}

}  // namespace

extern "C" {

// Sends the end command to the presentations (KIGZ_termina waits about three seconds) and frees
// the texts of every allocated slot. quantidade is kept, so the next start or lazy build uses the
// same count.
void ZIG_FinalizaModoGrafico(void) {
    if (remoto()) KIGZ_termina();
    if (tabela.janelas != nullptr) {
        for (int i = 0; i < tabela.capacidade; ++i) std::free(tabela.janelas[i].texto);
        std::free(tabela.janelas);
    }
    tabela.janelas = nullptr;
    tabela.capacidade = 0;
}

// Order: console setup, table size, table, configuration, text buffers, background screens, then
// the buffered window definitions. Any failure tears everything down through
// ZIG_FinalizaModoGrafico and returns ZIG_coderro.
int ZIG_inicia_modo_grafico(int quantidade) {
    if (console()) {
        initconio();
        if (!tabela.fim_registrado) {
            tabela.fim_registrado = true;
            std::atexit(doneconio);
        }
        nocursor();
        clrscr();
    }
    bool falhou = false;
    // A count of 5 or fewer leaves quantidade as it was. A start with 5 after a start with 20
    // still has 20 windows.
    if (quantidade > kQuantidadePadrao) {
        // A table made with fewer windows grows, so that no window number reaches past it.
        if (tabela.janelas != nullptr && !cresce(quantidade)) {
            ZIG_coderro = ZIG_ERRO_TABELA;
            falhou = true;
        } else {
            tabela.quantidade = quantidade;
        }
    }
    if (!falhou && !garante_tabela()) falhou = true;
    if (!falhou && !le_configuracao()) {
        ZIG_coderro = ZIG_ERRO_CFG;
        falhou = true;
    }
    for (int n = 0; !falhou && n < tabela.quantidade; ++n) {
        Janela &j = tabela.janelas[n];
        // A text made before the configuration changed the window's size is made again to the new size.
        if (j.texto != nullptr && j.tamanho == tamanho(j)) continue;
        std::free(j.texto);
        // The extra byte is the zero terminator. The text starts as zeros, not spaces, until
        // ZIG_LimpaJanela or a write fills it.
        j.texto = static_cast<char *>(std::calloc(static_cast<size_t>(tamanho(j)) + 1, 1));
        j.tamanho = j.texto != nullptr ? tamanho(j) : 0;
        if (j.texto == nullptr) {
            ZIG_coderro = ZIG_ERRO_BUFFER;
            falhou = true;
        }
    }
    if (falhou) {
        ZIG_FinalizaModoGrafico();
        return ZIG_coderro;
    }
    if (console() && (ZIGK_modo_console & ZIGK_GEOMETRIA) != 0) pinta_fundos();
    if (remoto()) {
        // After the initialisation buffer is cleared, the start command and each body window's
        // definition (2n + 1) are appended to it rather than sent. Title windows are not defined
        // here.
        KIGZ_limpa_buffer();
        KIGZ_env_ou_buf_inicializa(KIGZ_BUFFERIZA);
        for (int n = 0; n < tabela.quantidade; ++n) {
            const Janela &j = tabela.janelas[n];
            KIGZ_env_ou_buf_def_janela(KIGZ_BUFFERIZA, 2 * n + 1, j.linhas, j.colunas);
        }
    }
    return 0;
}

// A null texto resends the stored title, and an empty stored title sends nothing. The title is
// never drawn on the console.
int ZIG_escreve_titulo(int n, const char *texto) {
    if (!garante_tabela()) return ZIG_coderro;
    Janela *j = janela(n);
    if (j == nullptr || j->habilitada == 0) return ZIG_coderro;
    if (texto == nullptr) {
        if (j->titulo[0] == '\0') return 0;
        texto = j->titulo;
    }
    if (remoto()) KIGZ_escreve_texto(2 * n, texto);
    return 0;
}

int ZIG_DesenhaJanela(int n) {
    if (!garante_tabela()) return ZIG_coderro;
    Janela *j = janela(n);
    if (j == nullptr || j->habilitada == 0) return ZIG_coderro;
    // Only the console area is blanked; the text buffer keeps its contents.
    apaga_area(n);
    if (remoto()) {
        if (j->titulo[0] != '\0') {
            KIGZ_limpa(2 * n);
            KIGZ_escreve_texto(2 * n, j->titulo);
            KIGZ_desenha(2 * n);
        }
        KIGZ_limpa(2 * n + 1);
        KIGZ_desenha(2 * n + 1);
    }
    // A successful draw resets the last error.
    ZIG_coderro = 0;
    return 0;
}

int ZIG_AbreJanela(int n) {
    // Without presentations nothing is done, not even on the console.
    if (!remoto()) return 0;
    if (!garante_tabela()) return ZIG_coderro;
    const Janela *j = janela(n);
    if (j != nullptr && j->habilitada != 0) ZIG_DesenhaJanela(n);
    return ZIG_coderro;
}

int ZIG_FechaJanela(int) {
    if (!remoto()) return 0;
    garante_tabela();
    return ZIG_coderro;
}

int ZIG_LimpaJanela(int n) {
    if (!garante_tabela()) return ZIG_coderro;
    Janela *j = janela(n);
    if (j == nullptr || j->habilitada == 0) return ZIG_coderro;
    // Uses the size at allocation, j->tamanho, not the current lines times columns.
    if (j->texto != nullptr) std::memset(j->texto, ' ', static_cast<size_t>(j->tamanho));
    apaga_area(n);
    if (remoto()) KIGZ_limpa(2 * n + 1);
    return 0;
}

int ZIG_poedisp(int n, int p, int c) {
    if (!garante_tabela()) return ZIG_coderro;
    Janela *j = janela(n);
    if (j == nullptr) return ZIG_SEM_TAMANHO;
    // A disabled or unbuffered window is ignored with 0, while a missing window gives
    // ZIG_SEM_TAMANHO.
    if (j->habilitada == 0 || j->texto == nullptr) return 0;
    if (j->linhas == 0 || j->colunas == 0) return ZIG_SEM_TAMANHO;
    // An unchanged character is skipped, so repeating a write sends and draws nothing. The buffer
    // is updated last, which keeps this comparison on the old value.
    if (p < 0 || p >= j->tamanho || j->texto[p] == static_cast<char>(c)) return 0;
    if (remoto()) KIGZ_escreve_caracter(2 * n + 1, p, c);
    desenha(n, p, c);
    j->texto[p] = static_cast<char>(c);
    return 0;
}

int ZIG_poe_bloco_disp(int n, int p, const char *texto, int len) {
    if (!garante_tabela()) return ZIG_coderro;
    Janela *j = janela(n);
    if (j == nullptr) return ZIG_SEM_TAMANHO;
    if (j->habilitada == 0 || j->texto == nullptr) return 0;
    if (j->linhas == 0 || j->colunas == 0) return ZIG_SEM_TAMANHO;
    // The whole block must fit or nothing is written. With tamanho 39, p 30 and len 10, the end is
    // 40 > 39, so the block is ignored.
    if (texto == nullptr || len <= 0 || p < 0 || p + len > j->tamanho) return 0;
    if (std::memcmp(j->texto + p, texto, static_cast<size_t>(len)) == 0) return 0;
    if (remoto()) KIGZ_escreve_bloco_de_caracteres(2 * n + 1, p, texto, len);
    for (int i = 0; i < len; ++i) desenha(n, p + i, texto[i]);
    std::memcpy(j->texto + p, texto, static_cast<size_t>(len));
    return 0;
}

int ZIG_acrescenta_linha(int n, const char *texto) {
    if (!garante_tabela()) return ZIG_coderro;
    Janela *j = janela(n);
    // The text replaces the whole buffer from position 0, padded with spaces after its terminator;
    // characters past the terminator are never read. The presentations get the string itself, cut
    // at 200 characters by KIGZ_escreve_texto.
    if (j == nullptr || j->habilitada == 0 || j->texto == nullptr) return 0;
    if (texto == nullptr) texto = "";
    if (remoto()) KIGZ_escreve_texto(2 * n + 1, texto);
    bool acabou = false;
    for (int p = 0; p < j->tamanho; ++p) {
        if (!acabou && texto[p] == '\0') acabou = true;
        const char c = acabou ? ' ' : texto[p];
        desenha(n, p, c);
        j->texto[p] = c;
    }
    return 0;
}

int ZIG_poe_sincro(int n, int p, int valor) {
    if (!remoto()) return 0;
    if (!garante_tabela()) return ZIG_coderro;
    Janela *j = janela(n);
    if (j == nullptr) return ZIG_SEM_TAMANHO;
    if (j->habilitada == 0) return 0;
    if (j->linhas == 0 || j->colunas == 0) return ZIG_SEM_TAMANHO;
    // A negative position redefines the window. Positions 0 to lines * columns, inclusive, send a
    // sync character, and spaces are dropped by KIGZ_escreve_sincro. The text buffer is not
    // touched.
    if (p < 0) {
        KIGZ_define_janela(2 * n + 1, j->linhas, j->colunas);
    } else if (p <= tamanho(*j)) {
        KIGZ_escreve_sincro(2 * n + 1, p, valor);
    }
    return 0;
}

void ZIG_fim_sincro(void) { KIGZ_fim_sincro(); }

int ZIG_precisa_sincronizar(void) { return KIGZ_precisa_sincronizar(); }

// KIGZ_cmd_novo_simples sends nothing and returns 0 under the older command set.
int ZIG_ajusta_situacao(void) { return remoto() ? KIGZ_cmd_novo_simples(70) : 0; }

// 0 for an unknown window. The table is not built here, so before any other call every window
// gives 0.
int ZIG_Linhas(int n) {
    const Janela *j = janela(n);
    return j != nullptr ? j->linhas : 0;
}

int ZIG_Colunas(int n) {
    const Janela *j = janela(n);
    return j != nullptr ? j->colunas : 0;
}

int ZIG_visor_disponivel(int n) {
    if (!garante_tabela()) return 0;
    const Janela *j = janela(n);
    return j != nullptr && j->habilitada != 0 && j->linhas != 0 && j->colunas != 0 ? 1 : 0;
}

const char *ZIG_MsgErro(int codigo) {
    // One static buffer, overwritten on each call.
    static char texto[32];
    std::snprintf(texto, sizeof texto, "ZIG: erro %d.", codigo);
    return texto;
}

int ZIG_DesenhaArquivoPCX(void) { return 0; }
int ZIG_DesenhaArquivoTexto(void) { return 0; }

int *ZIG_le_uma_cor(int, int saida[3]) {
    if (saida != nullptr) saida[0] = saida[1] = saida[2] = 0;
    return saida;
}

void ZIG_altera_uma_cor(void) {}
void ZIG_grava_cores(void) {}
void ZIG_carrega_cores(void) {}

}  // extern "C"
