// Tests of FILAJSON: order, capacity, ownership of the copies, and a producer and a consumer on two threads.
#include <gtest/gtest.h>

#include <pthread.h>

#include <chrono>
#include <string>
#include <thread>

#include "json_test_util.h"
#include "pvjson.h"
#include "pvtest_espera.h"

namespace {

// Builds {"n":n}, so the printed text shows which item came out of the queue.
Arvore numero(int n) {
    Arvore o(ZJSON_cria_um(ZJSON_TIPO_OBJETO));
    ZJSON_adiciona_item(o.get(), "n", ZJSON_cria_inteiro(n));
    return o;
}

// Takes ownership of whatever FILAJSON_proximo returns, and reports an empty queue as "<vazia>".
std::string proximo(FILAJSON *fila) {
    Arvore a(FILAJSON_proximo(fila));
    return a ? imprime(a.get()) : "<vazia>";
}

// Each temporary from numero is destroyed right after poe, so the queue must hold its own copy. A
// fourth tree in three places gets FILAJSON_CHEIA. The slot freed by one take is reused, and
// first-in first-out order holds across that reuse.
TEST(Fila, HoldsUpToItsCapacityInOrder) {
    FILAJSON *fila = FILAJSON_cria(3);
    ASSERT_NE(fila, nullptr);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(FILAJSON_poe(fila, numero(i).get()), FILAJSON_OK);
    EXPECT_EQ(FILAJSON_poe(fila, numero(4).get()), FILAJSON_CHEIA);
    EXPECT_EQ(FILAJSON_quantos(fila), 3);

    EXPECT_EQ(proximo(fila), "{\"n\":1}");
    EXPECT_EQ(FILAJSON_poe(fila, numero(5).get()), FILAJSON_OK);
    EXPECT_EQ(proximo(fila), "{\"n\":2}");
    EXPECT_EQ(proximo(fila), "{\"n\":3}");
    EXPECT_EQ(proximo(fila), "{\"n\":5}");
    EXPECT_EQ(proximo(fila), "<vazia>");
    EXPECT_EQ(FILAJSON_quantos(fila), 0);

    EXPECT_EQ(FILAJSON_poe(fila, numero(6).get()), FILAJSON_OK);
    EXPECT_EQ(proximo(fila), "{\"n\":6}");
    FILAJSON_destroi(fila);
}

// Changing and then freeing the original after poe does not reach the queued item. copia_primeiro
// returns a copy without removing it, so the count stays at 1 until proximo.
TEST(Fila, KeepsItsOwnCopy) {
    FILAJSON *fila = FILAJSON_cria(2);
    Arvore a = numero(1);
    ASSERT_EQ(FILAJSON_poe(fila, a.get()), FILAJSON_OK);
    ZJSON_atualiza_item_em_objeto(a.get(), "n", ZJSON_cria_String("mudou"));
    a.reset();

    Arvore copia(FILAJSON_copia_primeiro(fila));
    EXPECT_EQ(imprime(copia.get()), "{\"n\":1}");
    EXPECT_EQ(FILAJSON_quantos(fila), 1);
    EXPECT_EQ(proximo(fila), "{\"n\":1}");
    EXPECT_EQ(FILAJSON_copia_primeiro(fila), nullptr);
    FILAJSON_destroi(fila);
}

TEST(Fila, TreesStillHeldAreDestroyedWithTheQueue) {
    FILAJSON *fila = FILAJSON_cria(4);
    FILAJSON_poe(fila, numero(1).get());
    FILAJSON_poe(fila, numero(2).get());
    FILAJSON_destroi(fila);  // the leak checker sees any tree left over
    FILAJSON_destroi(nullptr);
}

// Capacity 0 refuses every tree. Putting a null returns FILAJSON_OK and adds nothing. A null queue
// gives FILAJSON_NULA, null, null and 0.
TEST(Fila, CapacityZeroIsAlwaysFullAndNullsAreHarmless) {
    FILAJSON *fila = FILAJSON_cria(0);
    ASSERT_NE(fila, nullptr);
    EXPECT_EQ(FILAJSON_poe(fila, numero(1).get()), FILAJSON_CHEIA);
    EXPECT_EQ(FILAJSON_proximo(fila), nullptr);
    EXPECT_EQ(FILAJSON_poe(fila, nullptr), FILAJSON_OK);
    EXPECT_EQ(FILAJSON_quantos(fila), 0);
    FILAJSON_destroi(fila);

    EXPECT_EQ(FILAJSON_poe(nullptr, numero(1).get()), FILAJSON_NULA);
    EXPECT_EQ(FILAJSON_proximo(nullptr), nullptr);
    EXPECT_EQ(FILAJSON_copia_primeiro(nullptr), nullptr);
    EXPECT_EQ(FILAJSON_quantos(nullptr), 0);
}

// With 8 places for 2000 items, the producer must retry on a full queue and the consumer on an
// empty one. Both loops stop at the deadline, so a stuck queue fails the expectations instead of
// hanging the test. Order is checked by the n each item carries.
TEST(Fila, ProducerAndConsumerOnTwoThreads) {
    constexpr int kTotal = 2000;
    FILAJSON *fila = FILAJSON_cria(8);
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(pvtest::kSeguranca_s);

    std::thread produtor([&] {
        for (int i = 0; i < kTotal && std::chrono::steady_clock::now() < limite;) {
            Arvore a = numero(i);
            if (FILAJSON_poe(fila, a.get()) == FILAJSON_OK) {
                ++i;
            } else {
                std::this_thread::yield();
            }
        }
    });

    int esperado = 0;
    bool em_ordem = true;
    while (esperado < kTotal && std::chrono::steady_clock::now() < limite) {
        Arvore a(FILAJSON_proximo(fila));
        if (!a) {
            std::this_thread::yield();
            continue;
        }
        em_ordem = em_ordem && imprime(a.get()) == "{\"n\":" + std::to_string(esperado) + "}";
        ++esperado;
    }
    // Joining first ensures the producer has stopped using fila before it is checked and
    // destroyed.
    produtor.join();
    EXPECT_EQ(esperado, kTotal);
    EXPECT_TRUE(em_ordem);
    EXPECT_EQ(FILAJSON_quantos(fila), 0);
    FILAJSON_destroi(fila);
}

}  // namespace
