// Tests of building, searching, detaching, replacing, copying and destroying ZJSON trees.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "json_test_util.h"
#include "pvjson.h"

namespace {

// An array [0, 1, ..., n - 1].
Arvore array_de(int n) {
    // Each value is appended at the tail, so position i holds the integer i; the returned Arvore
    // owns the whole array.
    Arvore a(ZJSON_cria_um(ZJSON_TIPO_ARRAY));
    for (int i = 0; i < n; ++i) ZJSON_adiciona_a_array(a.get(), ZJSON_cria_inteiro(i));
    return a;
}

// ZJSON_cria_inteiro writes the magnitude's bytes low byte first into binq and puts the sign only
// in the type, so -5 gives type NEGATIVO with binq[0] equal to 5.
TEST(Criacao, IntegersKeepTheSignInTheTypeAndTheMagnitudeInTheValue) {
    Arvore menos5(ZJSON_cria_inteiro(-5));
    EXPECT_EQ(ZJSON_tipo(menos5.get()), ZJSON_TIPO_NEGATIVO);
    EXPECT_EQ(menos5->valor.binq[0], 5);
    EXPECT_EQ(imprime(menos5.get()), "-5");

    // The magnitude is computed as 0u minus the value taken unsigned, so INT32_MIN gives
    // 2147483648 with no signed overflow.
    Arvore minimo(ZJSON_cria_inteiro(INT32_MIN));
    EXPECT_EQ(imprime(minimo.get()), "-2147483648");

    // novo_inteiro takes the leading '-' as the sign even for a zero magnitude, and texto_inteiro
    // writes the '-' back before the single digit 0.
    Arvore menos_zero(ZJSON_cria_int_lendo_string("-0"));
    EXPECT_EQ(ZJSON_tipo(menos_zero.get()), ZJSON_TIPO_NEGATIVO);
    EXPECT_EQ(imprime(menos_zero.get()), "-0");

    // Thirty digits are more than the 19 that fit one 64-bit group, so this goes through
    // BINQ21_atob and prints back through BINQ21_btoa.
    Arvore grande(ZJSON_cria_int_lendo_string("123456789012345678901234567890"));
    EXPECT_EQ(ZJSON_tipo(grande.get()), ZJSON_TIPO_INTEIRO);
    EXPECT_EQ(imprime(grande.get()), "123456789012345678901234567890");
}

// ZJSON_cria_binario copies at most kBytesMagnitude (21) of the 25 bytes; the byte after them
// keeps the zero that novo_no's memset left.
TEST(Criacao, BinaryBeyondTheWidestQuantityIsCut) {
    const uint8_t bytes[25] = {0x39, 0x30};  // 12345, then zeros
    Arvore n(ZJSON_cria_binario(bytes, 25));
    EXPECT_EQ(imprime(n.get()), "12345");
    EXPECT_EQ(n->valor.binq[21], 0);
}

// ZJSON_cria_binfixo picks its formatter by byte length and stores the digits with the point as
// node text, giving type FIXO.
TEST(Criacao, FixedDecimalsBecomeAnUnquotedText) {
    const uint8_t mil234[2] = {0xD2, 0x04};
    Arvore n(ZJSON_cria_binfixo(mil234, 2, 2));
    EXPECT_EQ(ZJSON_tipo(n.get()), ZJSON_TIPO_FIXO);
    EXPECT_EQ(imprime(n.get()), "12.34");

    // A full 21-byte quantity uses the widest formatter; three decimals on a one-digit value are
    // padded with zeros in front of the digit.
    uint8_t binq[21] = {0x07};
    Arvore largo(ZJSON_cria_binfixo(binq, 21, 3));
    EXPECT_EQ(imprime(largo.get()), "0.007");

    // Zero decimals fall back to ZJSON_cria_binario, so the node is a plain INTEIRO.
    Arvore sem_casas(ZJSON_cria_binfixo(mil234, 2, 0));
    EXPECT_EQ(ZJSON_tipo(sem_casas.get()), ZJSON_TIPO_INTEIRO);
    EXPECT_EQ(imprime(sem_casas.get()), "1234");

    // A length of 22 is above kBytesMagnitude and 0 is below 1; both are refused before anything
    // is allocated.
    uint8_t demais[22] = {};
    EXPECT_EQ(ZJSON_cria_binfixo(demais, 22, 2), nullptr);
    EXPECT_EQ(ZJSON_cria_binfixo(demais, 0, 2), nullptr);
}

// filho_na_posicao steps forward i times, so any i at or below zero stops on the first child; 3
// walks past the last child and gives nullptr.
TEST(Busca, ArrayPositionsCountFromZeroAndBelowZeroGiveTheFirst) {
    Arvore a = array_de(3);
    EXPECT_EQ(ZJSON_quantos_filhos(a.get()), 3);
    EXPECT_EQ(imprime(ZJSON_pega_item_de_array(a.get(), 2)), "2");
    EXPECT_EQ(imprime(ZJSON_pega_item_de_array(a.get(), -3)), "0");
    EXPECT_EQ(ZJSON_pega_item_de_array(a.get(), 3), nullptr);

    // Array lookup checks the node's type, so an object gives nullptr even though it has a child.
    Arvore o = le("{\"a\":1}");
    EXPECT_EQ(ZJSON_pega_item_de_array(o.get(), 0), nullptr);
}

// chave_igual folds only 'A' to 'Z'; bytes above ASCII compare exactly. With duplicate keys the
// search stops at the first match in list order.
TEST(Busca, KeysMatchWithoutRegardToAsciiCaseOnly) {
    Arvore o = le("{\"valortotal\":1,\"\xe7\":2,\"x\":3,\"X\":4}");
    ASSERT_TRUE(o);
    EXPECT_EQ(imprime(ZJSON_pega_item_de_objeto(o.get(), "ValorTotal")), "1");
    EXPECT_EQ(ZJSON_pega_item_de_objeto(o.get(), "\xc7"), nullptr);
    EXPECT_EQ(imprime(ZJSON_pega_item_de_objeto(o.get(), "\xe7")), "2");
    EXPECT_EQ(imprime(ZJSON_pega_item_de_objeto(o.get(), "X")), "3");  // the first of the two
    // A null key matches only a child whose key is null too, and every parsed member has a key.
    EXPECT_EQ(ZJSON_pega_item_de_objeto(o.get(), nullptr), nullptr);
}

// Array elements have no key, so chave_igual(nullptr, nullptr) holds at the first child.
TEST(Busca, ANullKeyFindsAChildWithoutKey) {
    Arvore a = array_de(2);
    EXPECT_EQ(ZJSON_pega_item_de_objeto(a.get(), nullptr), a->filho);
}

// On a 0 return the item is not linked, so the Arvore still owns it; release hands it over only
// after ZJSON_adiciona_item accepts it.
TEST(Montagem, AddingToSomethingElseThanAnArrayLeavesTheItemToTheCaller) {
    Arvore o(ZJSON_cria_um(ZJSON_TIPO_OBJETO));
    Arvore item(ZJSON_cria_inteiro(1));
    EXPECT_EQ(ZJSON_adiciona_a_array(o.get(), item.get()), 0);
    EXPECT_EQ(o->filho, nullptr);

    EXPECT_EQ(ZJSON_adiciona_item(o.get(), "K", item.release()), 1);
    EXPECT_STREQ(o->filho->chave, "K");
    EXPECT_EQ(imprime(o.get()), "{\"K\":1}");
}

// Detaching leaves the inner object empty, and ZJSON_adiciona_item replaces the parsed key "b"
// with its own copy of "c".
TEST(Montagem, AddingAMemberReplacesTheKeyItHad) {
    Arvore o = le("{\"a\":{\"b\":true}}");
    ZJSON *b = ZJSON_destaca_item_de_objeto(ZJSON_pega_item_de_objeto(o.get(), "a"), "b");
    ASSERT_NE(b, nullptr);
    ZJSON_adiciona_item(o.get(), "c", b);
    EXPECT_EQ(imprime(o.get()), "{\"a\":{},\"c\":true}");
}

// desliga clears both of the detached node's links and joins its neighbours, so element 2 now
// points back to the first child.
TEST(Destaque, DetachedElementComesBackAloneAndTheListCloses) {
    Arvore a = array_de(4);
    Arvore meio(ZJSON_destaca_item_de_array(a.get(), 1));
    ASSERT_TRUE(meio);
    EXPECT_EQ(meio->proximo, nullptr);
    EXPECT_EQ(meio->anterior, nullptr);
    EXPECT_EQ(imprime(a.get()), "[0,2,3]");
    EXPECT_EQ(ZJSON_pega_item_de_array(a.get(), 1)->anterior, a->filho);

    // Index -1 reaches the first child; detaching the head also moves the parent's filho and
    // clears the new head's anterior.
    Arvore primeiro(ZJSON_destaca_item_de_array(a.get(), -1));
    EXPECT_EQ(imprime(primeiro.get()), "0");
    EXPECT_EQ(imprime(a.get()), "[2,3]");
    EXPECT_EQ(a->filho->anterior, nullptr);

    // An index past the end detaches nothing, and the remove then destroys a null, which does
    // nothing.
    EXPECT_EQ(ZJSON_destaca_item_de_array(a.get(), 5), nullptr);
    ZJSON_remove_item_de_array(a.get(), 1);
    EXPECT_EQ(imprime(a.get()), "[2]");
}

// "B" finds "b" because the match ignores case, and the detached member keeps its own key.
TEST(Destaque, MembersAreDetachedAndRemovedByKey) {
    Arvore o = le("{\"a\":1,\"b\":2,\"c\":3}");
    Arvore b(ZJSON_destaca_item_de_objeto(o.get(), "B"));
    ASSERT_TRUE(b);
    EXPECT_STREQ(b->chave, "b");
    ZJSON_remove_item_de_objeto(o.get(), "a");
    // A missing key leaves the object as it was.
    ZJSON_remove_item_de_objeto(o.get(), "nada");
    EXPECT_EQ(imprime(o.get()), "{\"c\":3}");
}

// substitui puts the new node into the old one's links and updates the neighbours' back links,
// then the old node is destroyed.
TEST(Substituicao, ItemTakesThePlaceOfTheElement) {
    Arvore a = array_de(3);
    EXPECT_EQ(ZJSON_atualiza_item_em_array(a.get(), 0, ZJSON_cria_String("x")), 1);
    EXPECT_EQ(ZJSON_atualiza_item_em_array(a.get(), 2, ZJSON_cria_um(ZJSON_TIPO_NULL)), 1);
    EXPECT_EQ(imprime(a.get()), "[\"x\",1,null]");
    EXPECT_EQ(ZJSON_pega_item_de_array(a.get(), 2)->anterior, ZJSON_pega_item_de_array(a.get(), 1));

    // When the index is out of range, 0 comes back and the item stays with the caller, which is
    // why fora keeps owning it.
    Arvore fora(ZJSON_cria_inteiro(9));
    EXPECT_EQ(ZJSON_atualiza_item_em_array(a.get(), 3, fora.get()), 0);
    EXPECT_EQ(imprime(a.get()), "[\"x\",1,null]");
}

// The replacing item takes the caller's spelling "A", not the "a" it matched.
TEST(Substituicao, MemberIsReplacedUnderTheGivenKeyOnlyWhenItExists) {
    Arvore o = le("{\"a\":1,\"b\":2}");
    EXPECT_EQ(ZJSON_atualiza_item_em_objeto(o.get(), "A", ZJSON_cria_inteiro(7)), 1);
    EXPECT_EQ(imprime(o.get()), "{\"A\":7,\"b\":2}");

    // The key is looked up before da_chave runs, so a miss leaves fora's key null.
    Arvore fora(ZJSON_cria_inteiro(9));
    EXPECT_EQ(ZJSON_atualiza_item_em_objeto(o.get(), "z", fora.get()), 0);
    EXPECT_EQ(fora->chave, nullptr);
    EXPECT_EQ(imprime(o.get()), "{\"A\":7,\"b\":2}");
}

// ZJSON_cria_copia gives the root no key but copies every child with its own key into new blocks,
// so the copy outlives the source.
TEST(Copia, DeepCopyIsIndependentAndDropsTheOwnKey) {
    Arvore o = le("{\"lista\":[1,\"dois\",{\"tres\":3.0}],\"n\":null}");
    ZJSON *lista = ZJSON_pega_item_de_objeto(o.get(), "lista");
    Arvore copia(ZJSON_cria_copia(lista));
    ASSERT_TRUE(copia);
    EXPECT_EQ(copia->chave, nullptr);
    EXPECT_EQ(imprime(copia.get()), "[1,\"dois\",{\"tres\":3.0}]");

    ZJSON_remove_item_de_objeto(o.get(), "lista");
    EXPECT_EQ(imprime(copia.get()), "[1,\"dois\",{\"tres\":3.0}]");
    EXPECT_EQ(ZJSON_cria_copia(nullptr), nullptr);
}

// ZJSON_destroi follows proximo, so freeing the second element also frees the third; the link from
// the first is cut first so the array keeps only 0.
TEST(Destruicao, DestroyingAChildTakesItsLaterSiblingsAlong) {
    Arvore a = array_de(3);
    ZJSON *segundo = ZJSON_pega_item_de_array(a.get(), 1);
    segundo->anterior->proximo = nullptr;
    EXPECT_EQ(ZJSON_destroi(segundo), nullptr);  // 1 and 2; the leak checker sees any left over
    EXPECT_EQ(imprime(a.get()), "[0]");
    EXPECT_EQ(ZJSON_destroi(nullptr), nullptr);
}

// Each detached node keeps its allocator block counted as live, so destroying the parsed tree
// first must leave the detached parts readable.
TEST(Destruicao, PartsOfAParsedTreeOutliveItInAnyOrder) {
    // Enough members that the tree's nodes span several blocks of the allocator behind the parser.
    std::string texto = "{\"lista\":[";
    // i = 0 gives codigo "78910000", and i = 1501 gives "78910001501".
    for (int i = 0; i < 3000; ++i)
        texto += (i == 0 ? "" : ",") + std::string("{\"codigo\":\"7891000") + std::to_string(i) + "\",\"n\":" +
                 std::to_string(i) + "}";
    texto += "],\"fim\":\"ultimo\"}";
    ZJSON *arvore = ZJSON_parse_string(texto.c_str());
    ASSERT_NE(arvore, nullptr);
    ZJSON *lista = ZJSON_pega_item_de_objeto(arvore, "lista");
    Arvore primeiro(ZJSON_destaca_item_de_array(lista, 0));
    // After element 0 is gone, index 1500 holds the original 1501, so meio prints n 1501.
    Arvore meio(ZJSON_destaca_item_de_array(lista, 1500));
    Arvore fim(ZJSON_destaca_item_de_objeto(arvore, "fim"));
    Arvore copia(ZJSON_cria_copia(lista));
    // A member under a new key: the key it was parsed with is left behind, the new one is its own.
    Arvore outro(ZJSON_cria_um(ZJSON_TIPO_OBJETO));
    // da_chave gives the moved member a heap copy of "outra chave", and its parsed key stays
    // behind in its own node.
    ZJSON_adiciona_item(outro.get(), "outra chave", ZJSON_destaca_item_de_objeto(meio.get(), "codigo"));
    ZJSON_destroi(arvore);

    EXPECT_EQ(imprime(primeiro.get()), "{\"codigo\":\"78910000\",\"n\":0}");
    EXPECT_EQ(imprime(meio.get()), "{\"n\":1501}");
    EXPECT_EQ(imprime(outro.get()), "{\"outra chave\":\"78910001501\"}");
    EXPECT_STREQ(fim->chave, "fim");
    EXPECT_STREQ(ZJSON_conteudo_pstring(fim.get()), "ultimo");
    // 3000 elements minus the two detached leave 2998, and the last index, 2997, holds the
    // original 2999.
    EXPECT_EQ(ZJSON_quantos_filhos(copia.get()), 2998);
    EXPECT_EQ(imprime(ZJSON_pega_item_de_array(copia.get(), 2997)), "{\"codigo\":\"78910002999\",\"n\":2999}");
    meio.reset();
    copia.reset();  // the sanitizers see any block freed twice or left over
}

// ZJSON_conteudo_pdouble gives the value's address for any node, while ZJSON_conteudo_pstring
// gives nullptr unless the type holds text.
TEST(Leitura, ContentAccessorsGiveTheValueArea) {
    Arvore d(ZJSON_cria_NumeroDoub(2.5));
    EXPECT_EQ(*ZJSON_conteudo_pdouble(d.get()), 2.5);
    EXPECT_EQ(ZJSON_conteudo_pstring(d.get()), nullptr);

    Arvore s(ZJSON_cria_FloatComoString("1.50"));
    EXPECT_STREQ(ZJSON_conteudo_pstring(s.get()), "1.50");

    // 300 is 0x012C, stored low byte first as 0x2C then 0x01; all three binq accessors return that
    // same address.
    Arvore n(ZJSON_cria_inteiro(300));
    const auto *b = static_cast<const uint8_t *>(ZJSON_conteudo_pbinq16(n.get()));
    EXPECT_EQ(b[0], 0x2C);
    EXPECT_EQ(b[1], 0x01);
    EXPECT_EQ(ZJSON_conteudo_pbinq18(n.get()), b);
    EXPECT_EQ(ZJSON_conteudo_pbinq21(n.get()), b);
    EXPECT_EQ(ZJSON_tipo(nullptr), -1);
}

}  // namespace

extern "C" size_t pvjson_c_tamanho_no(void);
extern "C" int pvjson_c_ida_e_volta(void);

namespace {

// Both sides must agree on the node's size and calls, or C and C++ callers would read different
// layouts.
TEST(CabecalhoC, ACallerInCSeesTheSameNodeAndCalls) {
    EXPECT_EQ(pvjson_c_tamanho_no(), sizeof(ZJSON));
    EXPECT_EQ(pvjson_c_ida_e_volta(), 1);
}

}  // namespace
