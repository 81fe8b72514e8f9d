#!/usr/bin/env python3
"""The table of bench/compare as CSV, and its drawing by tools/zeichne-vergleich.

    VergleichTest.py Vergleich.test_vereinigeTabelle      # the CSV of a partial run
    VergleichTest.py Vergleich.test_zeichnungDerTabelle   # the committed CSV drawn
"""

import collections
import csv
import importlib.machinery
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SVG = "{http://www.w3.org/2000/svg}"
XLINK = "{http://www.w3.org/1999/xlink}"


def lade(pfad):
    """A script without .py as a module."""
    lader = importlib.machinery.SourceFileLoader(os.path.basename(pfad), pfad)
    modul = importlib.util.module_from_spec(importlib.util.spec_from_loader(lader.name, lader))
    lader.exec_module(modul)
    return modul


def zeile(places, peer, median, note="", radicand="2", commit="alt"):
    return {"places": str(places), "radicand": radicand, "peer": peer, "threads": "1", "median_s": median,
            "runs": "5" if median else "0", "cpu_s": median, "system_share": "0.1" if median else "",
            "peak_rss_mib": "2.0" if median else "", "note": note, "load_1min": "3.0", "commit": commit,
            "date": "2027-01-01"}


class Vergleich(unittest.TestCase):
    def test_vereinigeTabelle(self):
        compare = lade(os.path.join(REPO, "bench", "compare"))
        alle = compare.peers("/nirgends")
        gross = compare.RADIKANDEN[1]
        alt = [
            zeile(10_000_000, "gmp-wurzel", "6.6"),
            zeile(1_000, "gmp-wurzel", "0.002"),
            zeile(1_000, "mirtabo-cli", "0.0016"),
            zeile(1_000, "bc", "0.021"),
            zeile(1_000, "PARI/GP", "", note="not found"),
            zeile(1_000, "gmp-wurzel", "0.0021", radicand=gross),
        ]
        # A run of 1,000 places alone: gmp-wurzel and mirtabo-cli measured,
        # bc skipped, PARI/GP found this time, the other radicand measured too.
        neu = [
            zeile(1_000, "mirtabo-cli", "0.0009", commit="neu"),
            zeile(1_000, "gmp-wurzel", "0.0018", commit="neu"),
            zeile(1_000, "bc", "", note="skipped (~500 s predicted)", commit="neu"),
            zeile(1_000, "PARI/GP", "0.0055", commit="neu"),
            zeile(1_000, "gmp-wurzel", "0.0019", radicand=gross, commit="neu"),
        ]
        erwartet = [  # places, radicand, peer, median, commit
            ("1000", "2", "mirtabo-cli", "0.0009", "neu"),
            ("1000", "2", "gmp-wurzel", "0.0018", "neu"),
            ("1000", "2", "PARI/GP", "0.0055", "neu"),
            ("1000", "2", "bc", "0.021", "alt"),
            ("1000", gross, "gmp-wurzel", "0.0019", "neu"),
            ("10000000", "2", "gmp-wurzel", "6.6", "alt"),
        ]
        with tempfile.TemporaryDirectory() as tmp:
            pfad = os.path.join(tmp, "vergleich.csv")
            compare.schreibe_csv(pfad, alt)
            compare.schreibe_csv(pfad, compare.vereinige(compare.lies_csv(pfad), neu, alle))
            zeilen = compare.lies_csv(pfad)
            self.assertEqual(os.listdir(tmp), ["vergleich.csv"])
        self.assertEqual([(z["places"], z["radicand"], z["peer"], z["median_s"], z["commit"]) for z in zeilen],
                         erwartet)
        self.assertEqual(list(zeilen[0]), compare.SPALTEN)
        # The printed table is the CSV's: every row, the ratio to mirtabo-cli of its own case.
        tabelle = compare.tabelle(zeilen).splitlines()[2:]
        self.assertEqual(len(tabelle), len(erwartet))
        self.assertIn("| 0.500 |", tabelle[1])

    def test_zeichnungDerTabelle(self):
        """The committed CSV drawn into a well-formed SVG: two panels, each with
        one series for every peer that has figures for the radicand 2, holding
        a point for each of its figures."""
        csv_pfad = os.path.join(REPO, "bench", "vergleich", "vergleich.csv")
        punkte = collections.Counter()
        speicher = collections.Counter()
        with open(csv_pfad, newline="") as f:
            for z in csv.DictReader(f):
                if z["radicand"] == "2" and z["median_s"]:
                    name = f"{z['peer']}, {z['threads']} threads" if int(z["threads"]) > 1 else z["peer"]
                    punkte[name] += 1
                    speicher[name] += bool(z["peak_rss_mib"])
        self.assertIn("mirtabo-cli --threads 1", punkte)
        self.assertGreaterEqual(len(punkte), 3)
        with tempfile.TemporaryDirectory() as tmp:
            svg = os.path.join(tmp, "vergleich.svg")
            subprocess.run([os.path.join(REPO, "tools", "zeichne-vergleich"), csv_pfad, svg], check=True,
                           stdout=subprocess.DEVNULL)
            wurzel = ET.parse(svg).getroot()
        self.assertEqual(wurzel.tag, SVG + "svg")
        # gnuplot puts each series of panel k into <g id="gnuplot_plot_Nk">, its
        # title first, a point for each figure and one in the key after it.
        reihen = {"a": {}, "b": {}}
        for g in wurzel.iter(SVG + "g"):
            kennung = g.get("id", "")
            if kennung.startswith("gnuplot_plot_") and kennung[-1] in reihen:
                titel = g.find(SVG + "title").text
                reihen[kennung[-1]][titel] = sum(1 for u in g.iter(SVG + "use") if u.get(XLINK + "href")) - 1
        self.assertEqual(reihen["a"], dict(punkte))
        self.assertEqual(reihen["b"], {n: k for n, k in speicher.items() if k})


if __name__ == "__main__":
    unittest.main()
