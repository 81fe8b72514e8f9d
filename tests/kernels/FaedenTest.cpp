// The count of cores the process may use follows its affinity mask, and the
// thread setting is the module's for every thread until it is reset.
#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

#include "Faeden.hpp"

namespace LangZahlRechnen::Kern::Test {
namespace {

TEST(Faeden, KerneFolgenDerAffinitaet) {
    cpu_set_t vorher;
    ASSERT_EQ(sched_getaffinity(0, sizeof vorher, &vorher), 0);
    const unsigned alle = verfuegbareKerne();
    EXPECT_GE(alle, 1u);
    EXPECT_LE(alle, static_cast<unsigned>(CPU_COUNT(&vorher)));
    int erste = 0;
    while (!CPU_ISSET(erste, &vorher)) ++erste;
    cpu_set_t eine;
    CPU_ZERO(&eine);
    CPU_SET(erste, &eine);
    ASSERT_EQ(sched_setaffinity(0, sizeof eine, &eine), 0);
    EXPECT_EQ(verfuegbareKerne(), 1u);
    ASSERT_EQ(sched_setaffinity(0, sizeof vorher, &vorher), 0);
    EXPECT_EQ(verfuegbareKerne(), alle);
}

TEST(Faeden, EinstellungGiltFuerJedenThread) {
    const unsigned standard = faeden();
    EXPECT_GE(standard, 1u);
    setzeFaeden(3);
    unsigned gesehen = 0;
    std::thread([&] { gesehen = faeden(); }).join();
    EXPECT_EQ(gesehen, 3u);
    setzeFaeden(0);
    EXPECT_EQ(faeden(), standard);
}

}  // namespace
}  // namespace LangZahlRechnen::Kern::Test
