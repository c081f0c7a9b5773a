// The records shared with the application and the library's plain state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pvtefsitef.h"

namespace {

TEST(Mem, AlocaGuardaEsvaziaEAcrescenta) {
    ZCLISTF_mem m;
    EXPECT_EQ(ZCLISTF_mem_cria(&m), &m);
    EXPECT_EQ(m.texto, nullptr);
    // Allocation sets the capacity to the size asked and the size to 0; the size counts the
    // terminator, as set by hand just below.
    EXPECT_EQ(ZCLISTF_mem_aloca(&m, 20), 0);
    EXPECT_EQ(m.capacidade, 20);
    EXPECT_EQ(m.tamanho, 0);
    std::strcpy(m.texto, "abc");
    m.tamanho = 4;
    char *bloco = m.texto;
    // A block large enough stays, its size untouched.
    EXPECT_EQ(ZCLISTF_mem_aloca(&m, 10), 0);
    EXPECT_EQ(m.texto, bloco);
    EXPECT_EQ(m.capacidade, 20);
    EXPECT_EQ(m.tamanho, 4);
    EXPECT_STREQ(m.texto, "abc");
    // A smaller one is replaced by an empty block of the size asked.
    EXPECT_EQ(ZCLISTF_mem_aloca(&m, 30), 0);
    EXPECT_EQ(m.capacidade, 30);
    EXPECT_EQ(m.tamanho, 0);
    // "um texto" has 8 characters, so the size becomes 9 including the terminator.
    EXPECT_EQ(ZCLISTF_mem_guarda_texto(&m, "um texto"), 0);
    EXPECT_STREQ(m.texto, "um texto");
    EXPECT_EQ(m.tamanho, 9);
    // A 40-character text does not fit in 30, so the block grows to exactly 41 and the size
    // becomes 41.
    EXPECT_EQ(ZCLISTF_mem_guarda_texto(&m, std::string(40, 'x').c_str()), 0);
    EXPECT_EQ(m.capacidade, 41);
    EXPECT_EQ(m.tamanho, 41);
    // Emptying keeps the block and leaves "" with size 1 for its terminator.
    EXPECT_EQ(ZCLISTF_mem_deixa_vazio(&m), 0);
    EXPECT_STREQ(m.texto, "");
    EXPECT_EQ(m.tamanho, 1);
    // Destroying frees the block and resets pointer, capacity and size to null and zero.
    EXPECT_EQ(ZCLISTF_mem_destroi(&m), &m);
    EXPECT_EQ(m.texto, nullptr);
    EXPECT_EQ(m.capacidade, 0);
    EXPECT_EQ(m.tamanho, 0);
    // Without a block, an empty text gets one byte.
    EXPECT_EQ(ZCLISTF_mem_deixa_vazio(&m), 0);
    EXPECT_EQ(m.capacidade, 1);
    ZCLISTF_mem_destroi(&m);
}

// mais_um appends one byte and counts it, the terminator included. Without a block it fails with
// ZCLISTF_SEM_MEMORIA.
TEST(Mem, MaisUmAteACapacidade) {
    ZCLISTF_mem m;
    ZCLISTF_mem_cria(&m);
    EXPECT_EQ(ZCLISTF_mem_mais_um(&m, 'a'), ZCLISTF_SEM_MEMORIA);
    ZCLISTF_mem_aloca(&m, 3);
    EXPECT_EQ(ZCLISTF_mem_mais_um(&m, 'a'), 0);
    EXPECT_EQ(ZCLISTF_mem_mais_um(&m, 'b'), 0);
    // The zero byte is the third one, filling capacity 3. The next append is refused and size and
    // text stay as they were.
    EXPECT_EQ(ZCLISTF_mem_mais_um(&m, 0), 0);
    EXPECT_EQ(ZCLISTF_mem_mais_um(&m, 'c'), ZCLISTF_SEM_MEMORIA);
    EXPECT_EQ(m.tamanho, 3);
    EXPECT_STREQ(m.texto, "ab");
    ZCLISTF_mem_destroi(&m);
}

TEST(Info, CriaZeraEDestroiLiberaOsBlocos) {
    ZCLISTF_info info;
    // Filling with 0x5A shows that cria zeroes every checked field rather than relying on the
    // caller.
    std::memset(&info, 0x5A, sizeof info);
    EXPECT_EQ(ZCLISTF_info_cria(&info), &info);
    EXPECT_EQ(info.reservado1, 0);
    EXPECT_EQ(info.comando, 0);
    EXPECT_EQ(info.tipo_campo, 0);
    EXPECT_EQ(info.buffer.texto, nullptr);
    EXPECT_EQ(info.texto_mantido.texto, nullptr);
    EXPECT_EQ(info.reservado2, 0);
    ZCLISTF_mem_aloca(&info.buffer, 64);
    ZCLISTF_mem_guarda_texto(&info.texto_mantido, "guardado");
    // Destroying the record frees both of its blocks, the buffer and the kept text, and nulls
    // their pointers.
    EXPECT_EQ(ZCLISTF_info_destroi(&info), &info);
    EXPECT_EQ(info.buffer.texto, nullptr);
    EXPECT_EQ(info.texto_mantido.texto, nullptr);
}

TEST(Informacoes, TextosCortadosNasSuasLarguras) {
    ZCLISTF_informacoes doc;
    // Filling with 'X' makes a missing terminator visible. Document keeps 15 characters, date 8
    // and hour 6.
    std::memset(&doc, 'X', sizeof doc);
    EXPECT_EQ(ZCLISTF_prepara_informacoes(&doc, "1234567890123456789", "202401011", "1200001"), &doc);
    EXPECT_STREQ(doc.documento, "123456789012345");
    EXPECT_STREQ(doc.data, "20240101");
    EXPECT_STREQ(doc.hora, "120000");
    const char *bytes = reinterpret_cast<const char *>(&doc);
    // Offsets 16 and 25 show the layout: a 16-byte document field, then the 9-byte date, then the
    // hour.
    EXPECT_STREQ(bytes + 16, "20240101");
    EXPECT_STREQ(bytes + 25, "120000");
    // A null document becomes "". A short hour such as "0" is kept as it is, with no padding.
    ZCLISTF_prepara_informacoes(&doc, nullptr, "", "0");
    EXPECT_STREQ(doc.documento, "");
    EXPECT_STREQ(doc.hora, "0");
}

// Empty callbacks, used only to check that each setter returns the function it was just given.
void escalador() {}
void exibidor(int) {}

TEST(Estado, ValoresIniciaisEAcessores) {
    // Mode 2, port 1 and speed 8 are initial values. They hold only while nothing earlier in the
    // same process has changed them.
    EXPECT_EQ(ZCLISTF_pega_modo(), 2);
    EXPECT_EQ(ZCLISTF_mod_default(), 2);
    EXPECT_EQ(ZCLISTF_muda_modo(0), 0);
    EXPECT_EQ(ZCLISTF_pega_modo(), 0);
    EXPECT_EQ(ZCLISTF_pin_pega_porta(), 1);
    EXPECT_EQ(ZCLISTF_pin_pega_veloc(), 8);
    EXPECT_EQ(ZCLISTF_pin_muda_porta(3), 3);
    EXPECT_EQ(ZCLISTF_pin_muda_veloc(7), 7);
    EXPECT_EQ(ZCLISTF_pin_pega_porta(), 3);
    EXPECT_EQ(ZCLISTF_pin_pega_veloc(), 7);
    EXPECT_EQ(ZCLISTF_programa_escalador(escalador), escalador);
    EXPECT_EQ(ZCLISTF_programa_exibidor(exibidor), exibidor);
    EXPECT_EQ(ZCLISTF_pega_falha(), 0);
    EXPECT_EQ(ZCLISTF_tratou_argumento("ZCLISTF_MODO=2"), 0);
    // salva_parametros returns its last argument, here 77.
    EXPECT_EQ(ZCLISTF_salva_parametros("srv", "host", 1, "c1", "c2", 77), 77);
    EXPECT_EQ(ZCLISTF_salva_modo_config(-1, -1, -1), 0);
    EXPECT_STREQ(ZCLISTF_versao_da_biblioteca(), "ZCLISTF 1.10.2");
    // The version text is the same pointer as ZCLISTF_texto_id_versao, not a copy.
    EXPECT_EQ(ZCLISTF_versao_da_biblioteca(), ZCLISTF_texto_id_versao);
    // Only logged (nothing to log at options 0).
    EXPECT_EQ(ZCLISTF_conecta(5), 1);
    EXPECT_EQ(ZCLISTF_porta_do_pin(2), 1);
    ZCLISTF_muda_modo(2);
    // Back in mode 2, connecting and setting the port answer 0 instead of 1.
    EXPECT_EQ(ZCLISTF_conecta(5), 0);
    EXPECT_EQ(ZCLISTF_porta_do_pin(2), 0);
    EXPECT_EQ(ZCLISTF_velocidade_do_pin(9), 0);
    ZCLISTF_desconecta();
}

}  // namespace
