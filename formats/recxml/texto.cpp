// Counted texts, the converter log and the version text.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "logconv_internal.h"
#include "pvrecxml.h"

extern "C" {

// The name is relative, so the log lands in the working directory.
const char *CNVXML_nome_do_log = "LOG_CNVX.TXT";
const char CNVXML_texto_id_versao[] = "CNVXML 1.5.12";

const char *CNVXML_versao_da_biblioteca(void) { return CNVXML_texto_id_versao; }

// Block layout for n = 5: 4 length bytes, 5 text bytes and a NUL, 10 in all. The returned pointer
// is the block plus 4. calloc leaves the text empty and the NUL in place, and a negative n gives
// null.
char *CNVXML_aloca_string(int n) {
    if (n < 0) return nullptr;
    auto *bloco = static_cast<char *>(std::calloc(1, sizeof(int32_t) + static_cast<size_t>(n) + 1));
    if (bloco == nullptr) return nullptr;
    const int32_t len = n;
    std::memcpy(bloco, &len, sizeof len);
    return bloco + sizeof(int32_t);
}

// Steps back over the length to free the block calloc returned, so text must come from
// CNVXML_aloca_string.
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
    // Returns the stored allocation length, not strlen. memcpy avoids an unaligned int read.
    std::memcpy(&len, text - sizeof(int32_t), sizeof len);
    return len;
}

void CNVXML_printlog(const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    logconv::anexa(CNVXML_nome_do_log, format, ap);
    va_end(ap);
}

void CNVXML_dump(const void *bytes, int n) { logconv::dump(CNVXML_printlog, bytes, n); }

}  // extern "C"
