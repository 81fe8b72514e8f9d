// GMP's version of a run's four lines, the oracle of the window tests.
#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

// "Wurzel=", the root line, "Kontrolle=", the check line for the radicand
// digits (empty counts as 0) and nk places: W = floor(sqrt(N * 100^nk)) with
// "," before its last nk digits, then W^2 with "," before its last 2 nk
// digits, each padded with leading zeros to one digit before the comma.
QStringList gmpZeilen(const QString& radikand, std::uint32_t nk);
