// Runs an executable as a child process and collects what it left behind.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace CliTest {

struct Aufruf {
    std::vector<std::string> argumente;
    // The child's locale (LC_ALL) and more of its environment ("NAME=value").
    std::string locale = "C";
    std::vector<std::string> umgebung;
    // Where standard output goes: "" for a file read back into `aus`, a path
    // such as "/dev/full", or "-" for a closed descriptor.
    std::string standardausgabe;
    // What standard input reads: a path, a directory too.
    std::string eingabeVon = "/dev/null";
    // Limits of the child's address space and of its data segment in bytes
    // (ulimit -v, ulimit -d); 0 for none.
    std::size_t adressraum = 0, datensegment = 0;
    // Limit of the size of the files the child writes in bytes (ulimit -f),
    // with SIGXFSZ ignored, so that a write past it fails as on a full disk;
    // 0 for none.
    std::size_t dateigroesse = 0;
    // When given, the child gets `signal` as soon as this file exists, or as
    // soon as it maps a file whose path holds signalBeiAbbildung.
    std::string signalBeiDatei, signalBeiAbbildung;
    int signal = 0;
    // When set, called with the child's process ID in place of the signal
    // on the mapping.
    std::function<void(int)> beiAbbildung;
    // Standard error on a pseudo-terminal rather than a file; `fehler` is then
    // what the terminal received ("\n" arrives as "\r\n").
    bool fehlerAufTerminal = false;
};

struct Ergebnis {
    // The exit status, or -(signal number) when a signal ended the child.
    int status = 0;
    std::string aus, fehler;
};

Ergebnis starte(const std::string& programm, const Aufruf& aufruf);

// starte for a program of this build: where the build is a cross build, under
// the emulator that runs the tests too.
Ergebnis starteGebautes(const std::string& programm, Aufruf aufruf);

// An Aufruf of these arguments, the rest as by default.
Aufruf aufrufMit(std::vector<std::string> argumente);

// mirtabo-cli of this build, or the variant `programm` of it.
Ergebnis cli(const Aufruf& aufruf, const std::string& programm = MIRTABO_CLI);
Ergebnis cli(std::vector<std::string> argumente, const std::string& programm = MIRTABO_CLI);

}  // namespace CliTest
