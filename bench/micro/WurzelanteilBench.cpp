// The shares of its work that a root tells (Wurzelanteil.hpp) against the
// shares of its time at the same points, a program of its own
// (wurzelanteil-bench STELLEN [LAEUFE] [FAEDEN]): Kern::radiziere with its
// remainder of 2 * 10^(2P), the radicand of sqrt(2) to P places, as a run
// holds it (the limb 2 * 10^r over 2P div 9 zero limbs only counted), and of
// a radicand of as many random limbs, all held. The first root of each meets
// fresh pages and builds the transforms' tables, as a run of the command line
// does; the others take the cache's pages and tables, and their median time
// at each point is given beside it. For the first root, the time left that
// the progress line of mirtabo-cli would show at each point (Restzeit, from
// the pace of the latter half) and that of the pace since the start, against
// the real time left, all in shares of the root's time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "Fortschritt.hpp"
#include "Kerne.hpp"
#include "LangZahlRechnen.hpp"

namespace LangZahlRechnen::Kern::Bench {
namespace {

using Uhr = std::chrono::steady_clock;

// A radicand a B^unten.
struct Radikand {
    std::vector<Limb> a;
    std::size_t unten;
};

// 2 * 10^(2P): 2P = 9q + r, so the limb q is 2 * 10^r.
Radikand zweiMalZehnHoch(std::size_t stellen) {
    Limb oben = 2;
    for (std::size_t i = 0; i < 2 * stellen % 9; ++i) oben *= 10;
    return {{oben}, 2 * stellen / 9};
}

Radikand zufaellig(std::size_t limbs) {
    std::mt19937_64 zufall(1);
    std::vector<Limb> a(limbs);
    for (Limb& l : a) l = static_cast<Limb>(zufall() % kBasis);
    a.back() = std::max<Limb>(a.back(), 1);
    return {std::move(a), 0};
}

struct Punkt {
    double anteil, sekunden;
};

// One root: the shares told and the shares of its time they were told at,
// then {1, the root's seconds}.
std::vector<Punkt> lauf(const Radikand& a) {
    const std::size_t k = (a.a.size() + a.unten + 1) / 2;
    std::vector<Limb> s(k), r(k + 1);
    std::vector<Punkt> punkte;
    punkte.reserve(128);
    const Uhr::time_point start = Uhr::now();
    const Anteil melde = [&](double anteil) {
        punkte.push_back({anteil, std::chrono::duration<double>(Uhr::now() - start).count()});
    };
    radiziere(
        a.a, a.unten, [&s](std::size_t) { return std::span<Limb>(s); },
        [&r](std::size_t) { return std::span<Limb>(r); }, melde);
    const double ende = std::chrono::duration<double>(Uhr::now() - start).count();
    for (Punkt& p : punkte) p.sekunden /= ende;
    punkte.push_back({1.0, ende});
    return punkte;
}

double median(std::vector<double> x) {
    std::sort(x.begin(), x.end());
    return x.size() % 2 ? x[x.size() / 2] : (x[x.size() / 2 - 1] + x[x.size() / 2]) / 2;
}

void tabelle(const char* name, std::size_t stellen, const Radikand& a, int laeufe) {
    std::vector<std::vector<Punkt>> alle;
    for (int i = 0; i < laeufe; ++i) alle.push_back(lauf(a));
    const std::size_t punkte = alle[0].size() - 1;
    std::vector<double> sekunden;
    for (std::size_t j = 1; j < alle.size(); ++j) sekunden.push_back(alle[j].back().sekunden);
    std::printf("\n%s, P = %zu, %u threads: the first root %.3f s, the others' median %.3f s\n\n", name,
                stellen, LangZahlRechnen::faeden(), alle[0].back().sekunden, median(sekunden));
    std::printf(
        "| point | work told | time | time, median | left: progress line | left: pace since the start | "
        "left: real |\n|--:|--:|--:|--:|--:|--:|--:|\n");
    MirtaboCli::Restzeit restzeit;
    for (std::size_t i = 0; i < punkte; ++i) {
        std::vector<double> zeit;
        for (std::size_t j = 1; j < alle.size(); ++j) zeit.push_back(alle[j][i].sekunden);
        const auto [anteil, erste] = alle[0][i];
        restzeit.bericht(anteil, erste);
        std::printf("| %zu | %.4f | %.4f | %.4f | %.3f | %.3f | %.3f |\n", i + 1, anteil, erste, median(zeit),
                    restzeit.sekunden(erste), erste * (1 - anteil) / anteil, 1 - erste);
    }
}

}  // namespace
}  // namespace LangZahlRechnen::Kern::Bench

int main(int argc, char** argv) {
    using namespace LangZahlRechnen::Kern::Bench;
    if (argc < 2) {
        std::fprintf(stderr, "wurzelanteil-bench STELLEN [LAEUFE] [FAEDEN]\n");
        return 2;
    }
    const std::size_t stellen = std::strtoull(argv[1], nullptr, 10);
    const int laeufe = argc > 2 ? std::max(2, std::atoi(argv[2])) : 5;
    if (argc > 3) LangZahlRechnen::setzeFaeden(static_cast<unsigned>(std::atoi(argv[3])));
    const Radikand zwei = zweiMalZehnHoch(stellen);
    tabelle("2 * 10^(2P)", stellen, zwei, laeufe);
    tabelle("Random limbs", stellen, zufaellig(zwei.a.size() + zwei.unten), laeufe);
    return 0;
}
