// Counted texts, the converter log and the version text.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pvrecxml.h"

extern "C" {

const char *CNVXML_nome_do_log = "LOG_CNVX.TXT";
const char CNVXML_texto_id_versao[] = "CNVXML 1.5.12";

const char *CNVXML_versao_da_biblioteca(void) { return CNVXML_texto_id_versao; }

char *CNVXML_aloca_string(int n) {
    if (n < 0) return nullptr;
    auto *bloco = static_cast<char *>(std::calloc(1, sizeof(int32_t) + static_cast<size_t>(n) + 1));
    if (bloco == nullptr) return nullptr;
    const int32_t len = n;
    std::memcpy(bloco, &len, sizeof len);
    return bloco + sizeof(int32_t);
}

void CNVXML_libera_string(char *text) {
    if (text != nullptr) std::free(text - sizeof(int32_t));
}

void CNVXML_libera_ptrstring(char **text) {
    if (text == nullptr) return;
    CNVXML_libera_string(*text);
    *text = nullptr;
}

int CNVXML_tamanho_da_string(const char *text) {
    if (text == nullptr) return 0;
    int32_t len;
    std::memcpy(&len, text - sizeof(int32_t), sizeof len);
    return len;
}

void CNVXML_printlog(const char *format, ...) {
    if (CNVXML_nome_do_log == nullptr || format == nullptr) return;
    FILE *f = std::fopen(CNVXML_nome_do_log, "a");
    if (f == nullptr) return;
    va_list ap;
    va_start(ap, format);
    std::vfprintf(f, format, ap);
    va_end(ap);
    std::fclose(f);
}

void CNVXML_dump(const void *bytes, int n) {
    if (bytes == nullptr) {
        CNVXML_printlog("Ponteiro = NULL!\n");
        return;
    }
    CNVXML_printlog("0x%lx, %d bytes:", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(bytes)), n);
    const auto *p = static_cast<const unsigned char *>(bytes);
    for (int i = 0; i < n; ++i) CNVXML_printlog("%s%02x", i % 32 == 0 ? "\n" : i % 8 == 0 ? " " : "", p[i]);
    CNVXML_printlog("\n");
}

}  // extern "C"
