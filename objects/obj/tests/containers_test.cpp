// Containers against std models under random operations, and the growth and ownership rules.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "captura.h"

using pvobjteste::Objeto;

namespace {

// Adds and removes 40 small pointer values at random and checks the size after every step against
// a std::vector. Duplicates are allowed. The final order must equal the model's, so ZVetor_remove
// must drop the first equal element, the one std::find finds, and return 1, or return 0 when the
// value is absent.
TEST(Containers, VetorComoModelo) {
    std::mt19937 rng(7);
    Objeto<ZVetor> v(ZVetor_rtti);
    std::vector<void *> modelo;
    EXPECT_EQ(ZVetor_inicio(v.get()), ZVetor_fim(v.get()));
    for (int i = 0; i < 600; ++i) {
        // The +1 keeps every value in 1..40, so a null pointer is never stored.
        void *p = reinterpret_cast<void *>(static_cast<uintptr_t>(rng() % 40 + 1));
        if (rng() % 3 == 0) {
            auto it = std::find(modelo.begin(), modelo.end(), p);
            EXPECT_EQ(ZVetor_remove(v.get(), p), it != modelo.end() ? 1 : 0);
            if (it != modelo.end()) modelo.erase(it);
        } else {
            ZVetor_poe(v.get(), p);
            modelo.push_back(p);
        }
        ASSERT_EQ(ZVetor_tam(v.get()), modelo.size());
    }
    std::vector<void *> visto;
    // Walking forward must give insertion order with the removed elements closed up.
    for (ZVetorIt it = ZVetor_inicio(v.get()); it != ZVetor_fim(v.get()); ZVetorIt_anda(&it)) visto.push_back(*it);
    EXPECT_EQ(visto, modelo);
    ZVetorIt fim = ZVetor_fim(v.get());
    // One step back from the end lands on the last element, which checks the backward step.
    ZVetorIt_andaParaTras(&fim);
    EXPECT_EQ(*fim, modelo.back());
    // A null vector is accepted and reported as nothing removed.
    EXPECT_EQ(ZVetor_remove(nullptr, nullptr), 0);
}

// Same scheme for ZSet against std::set. Putting a value already present leaves the size
// unchanged, remove and tem return 1 or 0, and iteration must give the values in ascending order.
TEST(Containers, SetComoModelo) {
    std::mt19937 rng(11);
    Objeto<ZSet> s(ZSet_rtti);
    std::set<uintptr_t> modelo;
    EXPECT_EQ(ZSet_inicio(s.get()), ZSet_fim(s.get()));
    for (int i = 0; i < 800; ++i) {
        // Values across the whole range, high bit included: they order as unsigned numbers.
        const uintptr_t v = (static_cast<uintptr_t>(rng() % 60) << (sizeof(uintptr_t) * 8 - 6)) | (rng() % 3);
        // With 64-bit pointers the shift is 58, so rng() % 60 fills the top six bits; 59 << 58 has
        // the high bit set and must still sort after 1 << 58. The low bits 0..2 give only three
        // values per high part, so repeats are frequent.
        void *p = reinterpret_cast<void *>(v);
        switch (rng() % 3) {
        case 0: EXPECT_EQ(ZSet_remove(s.get(), p), modelo.erase(v) == 1 ? 1 : 0); break;
        case 1: EXPECT_EQ(ZSet_tem(s.get(), p), modelo.count(v) == 1 ? 1 : 0); break;
        default:
            ZSet_poe(s.get(), p);
            modelo.insert(v);
        }
        ASSERT_EQ(ZSet_tam(s.get()), modelo.size());
    }
    std::vector<uintptr_t> visto;
    for (ZSetIt it = ZSet_inicio(s.get()); it != ZSet_fim(s.get()); ZSetIt_anda(&it)) visto.push_back(*it);
    EXPECT_EQ(visto, std::vector<uintptr_t>(modelo.begin(), modelo.end()));
    Objeto<ZSet> outro(ZSet_rtti);
    ZSet_poe(outro.get(), reinterpret_cast<void *>(3));
    // poeTudo merges s into a set that already holds 3, so the size is that of the union and 3
    // counts once.
    ZSet_poeTudo(outro.get(), s.get());
    modelo.insert(3);
    EXPECT_EQ(ZSet_tam(outro.get()), modelo.size());
    // clear empties the set but keeps the capacity it had grown to.
    const uint32_t capacidade = s->capacidade;
    ZSet_clear(s.get());
    EXPECT_EQ(ZSet_tam(s.get()), 0u);
    EXPECT_EQ(s->capacidade, capacidade);
    EXPECT_EQ(ZSet_remove(nullptr, nullptr), 0);
}

// ZMapa against std::map with keys k0..k49. guarda on an existing key replaces the value, recupera
// gives null for a missing key, and iteration must follow std::string order, so "k10" comes before
// "k2".
TEST(Containers, MapaComoModelo) {
    std::mt19937 rng(13);
    Objeto<ZMapa> m(ZMapa_rtti);
    std::map<std::string, void *> modelo;
    EXPECT_EQ(ZMapa_inicio(m.get()), ZMapa_fim(m.get()));
    EXPECT_EQ(ZMapa_estaVazio(m.get()), 1);
    for (int i = 0; i < 800; ++i) {
        char chave[8];
        std::snprintf(chave, sizeof chave, "k%u", static_cast<unsigned>(rng() % 50));
        // Values are i + 1, distinct and non-null, so a replaced value is told apart from the
        // older one.
        void *v = reinterpret_cast<void *>(static_cast<uintptr_t>(i + 1));
        switch (rng() % 3) {
        case 0:
            ZMapa_remove(m.get(), chave);
            modelo.erase(chave);
            break;
        case 1: {
            auto it = modelo.find(chave);
            EXPECT_EQ(ZMapa_recupera(m.get(), chave), it != modelo.end() ? it->second : nullptr);
            break;
        }
        default:
            ZMapa_guarda(m.get(), chave, v);
            modelo[chave] = v;
        }
        ASSERT_EQ(ZMapa_tam(m.get()), modelo.size());
    }
    auto esperado = modelo.begin();
    for (ZMapaIt it = ZMapa_inicio(m.get()); it != ZMapa_fim(m.get()); ZMapaIt_anda(&it), ++esperado) {
        ASSERT_NE(esperado, modelo.end());
        EXPECT_EQ(ZMapaIt_getChave(it), esperado->first);
        EXPECT_EQ(ZMapaIt_getValor(it), esperado->second);
    }
}

// While ordering is deferred, guarda appends without searching. A repeated key then adds a second
// entry, and a key added meanwhile is not found until deferral is turned off.
TEST(Containers, MapaProteladoEChaveNula) {
    Objeto<ZMapa> m(ZMapa_rtti);
    int a = 0, b = 0, c = 0;
    ZMapa_guarda(m.get(), "b", &b);
    ZMapa_guarda(m.get(), "b", &c);  // replaces
    EXPECT_EQ(ZMapa_tam(m.get()), 1u);
    ZMapa_protelarOrdenacao(m.get(), 1);
    ZMapa_guarda(m.get(), "b", &a);  // appended: nothing is searched while deferred
    ZMapa_guarda(m.get(), "a", &a);
    EXPECT_EQ(ZMapa_tam(m.get()), 3u);
    EXPECT_EQ(ZMapa_recupera(m.get(), "a"), nullptr);
    ZMapa_protelarOrdenacao(m.get(), 0);
    EXPECT_EQ(ZMapa_recupera(m.get(), "a"), &a);
    ZMapa_guarda(m.get(), nullptr, &c);
    // A null key is accepted and is the first entry in iteration.
    EXPECT_EQ(ZMapaIt_getChave(ZMapa_inicio(m.get())), nullptr);
    EXPECT_EQ(ZMapa_recupera(m.get(), nullptr), &c);
    ZMapa_remove(m.get(), "a");
    // The size stays 3: the two "b" entries and the null key remain after "a" goes (3 + 1 - 1).
    EXPECT_EQ(ZMapa_tam(m.get()), 3u);
}

// Five puts give capacity 8. Three takes and six more puts wrap the write position and fill all 8
// slots. The ninth element, itens[11], doubles the capacity to 16, and FIFO order must survive the
// regrowth across the wrap.
TEST(Containers, FilaComoModeloEAnelQueCresce) {
    Objeto<ZFila> q(ZFila_rtti);
    int itens[20];
    for (int i = 0; i < 5; ++i) ZFila_poe(q.get(), &itens[i]);
    EXPECT_EQ(q->capacidade, 8u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ZFila_tira(q.get()), &itens[i]);
    for (int i = 5; i < 11; ++i) ZFila_poe(q.get(), &itens[i]);  // the write position wraps
    EXPECT_EQ(q->contagem, 8u);
    EXPECT_EQ(q->capacidade, 8u);
    ZFila_poe(q.get(), &itens[11]);
    EXPECT_EQ(q->capacidade, 16u);
    for (int i = 3; i < 12; ++i) EXPECT_EQ(ZFila_tira(q.get()), &itens[i]);
    EXPECT_EQ(ZFila_tira(q.get()), nullptr);
    EXPECT_EQ(q->contagem, 0u);

    std::mt19937 rng(17);
    std::deque<void *> modelo;
    for (int i = 0; i < 1000; ++i) {
        // About 2 steps in 5 take, so the queue tends to grow. A take on an empty queue must
        // return null.
        if (rng() % 5 < 2) {
            void *p = ZFila_tira(q.get());
            EXPECT_EQ(p, modelo.empty() ? nullptr : modelo.front());
            if (!modelo.empty()) modelo.pop_front();
        } else {
            void *p = reinterpret_cast<void *>(static_cast<uintptr_t>(i + 1));
            ZFila_poe(q.get(), p);
            modelo.push_back(p);
        }
        ASSERT_EQ(ZFila_vazia(q.get()), modelo.empty() ? 1 : 0);
    }
}

// The destructor only counts calls, so a test can see how many elements a container freed.
int destruidos = 0;
void conta(void *) { ++destruidos; }
const ZDefinicaoRtti kContado = {ZOb_rtti, "Contado", sizeof(ZOb), nullptr, conta};
const ZDefinicaoRtti *Contado_rtti() { return &kContado; }

ZOb *novo_contado() {
    ZOb *o = nullptr;
    ZalocaObjeto(&o, Contado_rtti);
    return o;
}

// The QueDestroi variants free their elements. A null element is skipped (2 counted for 3
// entries), clear frees too, and a map frees its values.
TEST(Containers, VariantesQueDestroem) {
    destruidos = 0;
    ZVetor *v = nullptr;
    ZalocaObjeto(&v, ZVetorQueDestroi_rtti);
    ZVetor_poe(v, novo_contado());
    ZVetor_poe(v, nullptr);
    ZVetor_poe(v, novo_contado());
    ZliberaObjeto(v);
    EXPECT_EQ(destruidos, 2);

    ZSet *s = nullptr;
    ZalocaObjeto(&s, ZSetQueDestroi_rtti);
    ZSet_poe(s, novo_contado());
    ZSet_poe(s, novo_contado());
    ZSet_clear(s);
    EXPECT_EQ(destruidos, 4);
    ZSet_poe(s, novo_contado());
    ZliberaObjeto(s);
    EXPECT_EQ(destruidos, 5);

    ZMapa *m = nullptr;
    ZalocaObjeto(&m, ZMapaQueDestroi_rtti);
    ZMapa_guarda(m, "a", novo_contado());
    ZMapa_guarda(m, "b", novo_contado());
    ZliberaObjeto(m);
    EXPECT_EQ(destruidos, 7);

    ZFila *q = nullptr;
    ZalocaObjeto(&q, ZFilaQueDestroi_rtti);
    // Six objects are queued. One is taken out and freed here, and the queue frees the other five,
    // taking the count from 7 to 13.
    for (int i = 0; i < 6; ++i) ZFila_poe(q, novo_contado());
    ZliberaObjeto(ZFila_tira(q));
    ZliberaObjeto(q);
    EXPECT_EQ(destruidos, 13);
}

}  // namespace
