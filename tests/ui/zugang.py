#!/usr/bin/python3
"""The window as a screen reader reads it, through AT-SPI: the two edits found
by their names and related to their labels, the seconds related to
"Rechenzeit", "Rechne" pressed through its accessible action, the four lines
read back from Ausgabe's accessible text, by lines and whole, as they arrive in
its text events; then a bad radicand, whose error box is an alert carrying the
message, closed through its OK button's action.

Runs inside tests/ui/zugangsbus.sh. Usage: zugang.py MIRTABO
"""
import re
import subprocess
import sys
import time
import traceback

import pyatspi
from gi.repository import Gio, GLib

WURZEL = "1,41421356237309504880168872420969807856967187537694"
KONTROLLE = ("1,99999999999999999999999999999999999999999999999997716560809616"
             "06813043742880457326381198582670837636")
FEHLER = "'x' ist kein gültiger Integerwert."

# Every question to the window is a D-Bus call that libatspi gives up on after
# 800 ms once the application has been registered for 15 s; a loaded machine
# may keep the window from answering for longer than that. Each call and each
# wait gets a minute, which a working window never needs.
SEKUNDEN = 60
pyatspi.setTimeout(SEKUNDEN * 1000, SEKUNDEN * 1000)

# What a failure reports besides its message: the window's process and, where
# the window is on the bus, its tree.
lage = {"beginn": time.monotonic(), "programm": None, "anwendung": None}


def baum(knoten, tiefe=0):
    """The tree below knoten, one accessible a line: role, name, states."""
    try:
        zeilen = ["%s%s '%s' %s" % ("  " * tiefe, knoten.getRoleName(), knoten.name,
                                    [pyatspi.stateToString(z) for z in knoten.getState().getStates()])]
        for kind in kinder(knoten):
            zeilen += ["  " * (tiefe + 1) + "(none)"] if kind is None else baum(kind, tiefe + 1)
        return zeilen
    except GLib.Error as fehler:
        return ["  " * tiefe + "(unreadable: %s)" % fehler]


def fail(text):
    print("zugang: " + text, file=sys.stderr)
    programm = lage["programm"]
    if programm is None:
        prozess = "is not started"
    elif programm.poll() is None:
        prozess = "runs"
    else:
        prozess = "ended with %s" % programm.returncode
    print("zugang: %.1f s after the start; the window's process %s" % (time.monotonic() - lage["beginn"], prozess),
          file=sys.stderr)
    if lage["anwendung"] is not None:
        print("zugang: the window's tree:\n" + "\n".join(baum(lage["anwendung"])), file=sys.stderr)
    sys.exit(1)


def warte(bedingung, was, sekunden=SEKUNDEN):
    """Runs the event loop, which delivers the AT-SPI events, until bedingung holds.

    An accessible that goes away while bedingung walks the tree (a dialog that
    closes, a child the toolkit replaces) raises; that counts as not yet, and the
    walk starts again from the top on the next round. was is called for the
    failure's message, so that it tells the state at the end of the wait."""
    anfang = time.monotonic()
    zuletzt = None
    while time.monotonic() < anfang + sekunden:
        while GLib.MainContext.default().iteration(False):
            pass
        try:
            wert = bedingung()
        except GLib.Error as fehler:
            zuletzt, wert = fehler, None
        if wert:
            return wert
        time.sleep(0.05)
    try:
        beschreibung = was()
    except GLib.Error as fehler:
        beschreibung = "(unreadable: %s)" % fehler
    fail("waited %.1f s in vain for %s%s" % (time.monotonic() - anfang, beschreibung,
                                           "" if zuletzt is None else " (last: %s)" % zuletzt))


def kinder(knoten):
    return [knoten.getChildAtIndex(i) for i in range(knoten.childCount)]


def finde(knoten, rolle, name):
    """The first accessible below knoten with this role and name, depth first."""
    for kind in kinder(knoten):
        if kind is None:
            continue
        if kind.getRole() == rolle and kind.name == name:
            return kind
        treffer = finde(kind, rolle, name)
        if treffer is not None:
            return treffer
    return None


def beschriftet(knoten):
    """The names of the accessibles that label knoten."""
    return [r.getTarget(i).name for r in knoten.getRelationSet()
            if r.getRelationType() == pyatspi.RELATION_LABELLED_BY for i in range(r.getNTargets())]


def druecke(knopf):
    aktion = knopf.queryAction()
    namen = [aktion.getName(i) for i in range(aktion.nActions)]
    if "Press" not in namen:
        fail("'%s' offers the actions %s, no Press" % (knopf.name, namen))
    aktion.doAction(namen.index("Press"))


def alles(text_knoten):
    text = text_knoten.queryText()
    return text.getText(0, -1)


def gemeldet(ereignis):
    """Whether the registry lists ereignis (as "Object:TextChanged:Insert") among
    the events some listener has asked for, which is what an application reads
    on its start to learn which events to send."""
    sitzung = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    adresse = sitzung.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, SEKUNDEN * 1000, None).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        adresse, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    try:
        antwort = bus.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/registry", "org.a11y.atspi.Registry",
                                "GetRegisteredEvents", None, GLib.VariantType("(a(ss))"), Gio.DBusCallFlags.NONE,
                                SEKUNDEN * 1000, None)
        return any(name == ereignis for _, name in antwort.unpack()[0])
    finally:
        bus.close_sync(None)


def main():
    # Every insertion into any text, with its source; the source's name is
    # asked for when the text events are checked, so that a slow answer there
    # fails a wait rather than lose an event.
    eingefuegt = []

    def hoere(ereignis):
        eingefuegt.append((ereignis.source, ereignis.any_data))

    # The window asks the registry on its start which events anyone listens to
    # and sends only those, so the registry must hold this listener before the
    # window starts.
    pyatspi.Registry.registerEventListener(hoere, "object:text-changed:insert")
    warte(lambda: gemeldet("Object:TextChanged:Insert"), lambda: "the registry to list the text listener")
    desktop = pyatspi.Registry.getDesktop(0)
    lage["programm"] = programm = subprocess.Popen([sys.argv[1]])
    try:
        pruefe(desktop, eingefuegt)
    except GLib.Error:
        fail("a question to the accessibility bus failed:\n" + traceback.format_exc())
    finally:
        programm.terminate()
        programm.wait(SEKUNDEN)


def pruefe(desktop, eingefuegt):

    def fenster():
        for anwendung in kinder(desktop):
            if anwendung is not None and anwendung.name == "mirtabo":
                f = finde(anwendung, pyatspi.ROLE_FILLER, "Mirtabo") or finde(anwendung, pyatspi.ROLE_FRAME, "Mirtabo")
                if f is not None and finde(f, pyatspi.ROLE_PUSH_BUTTON, "Rechne") is not None:
                    return anwendung, f
        return None

    anwendung, haupt = warte(fenster, lambda: "the window Mirtabo on the accessibility bus, which holds %s"
                             % [a.name for a in kinder(desktop) if a is not None])
    lage["anwendung"] = anwendung

    edits = {}
    for name, anfang in (("Radikand", "2"), ("Nachkommastellen", "23")):
        edit = finde(haupt, pyatspi.ROLE_TEXT, name)
        if edit is None:
            fail("no edit named '%s'" % name)
        if beschriftet(edit) != [name]:
            fail("the edit '%s' is labelled by %s" % (name, beschriftet(edit)))
        if alles(edit) != anfang:
            fail("the edit '%s' holds '%s', not '%s'" % (name, alles(edit), anfang))
        edits[name] = edit
    knopf = finde(haupt, pyatspi.ROLE_PUSH_BUTTON, "Rechne")
    ausgabe = finde(haupt, pyatspi.ROLE_TEXT, "Ausgabe")
    if ausgabe is None:
        fail("no text named 'Ausgabe'")
    zustand = ausgabe.getState()
    if not (zustand.contains(pyatspi.STATE_MULTI_LINE) and zustand.contains(pyatspi.STATE_EDITABLE)):
        fail("Ausgabe is not an editable multi-line text")
    sekunden = [k for k in kinder(haupt) if k.getRole() == pyatspi.ROLE_LABEL and beschriftet(k) == ["Rechenzeit"]]
    if len(sekunden) != 1 or sekunden[0].name != " 0,00 sek.":
        fail("no label ' 0,00 sek.' labelled by 'Rechenzeit': %s" % [s.name for s in sekunden])

    # A run of 50 places.
    edits["Nachkommastellen"].queryEditableText().setTextContents("50")
    druecke(knopf)
    erwartet = ["Wurzel=", WURZEL, "Kontrolle=", KONTROLLE]
    warte(lambda: alles(ausgabe) == "\n".join(erwartet), lambda: "the four lines in Ausgabe, which holds '%s'" % alles(ausgabe))
    text = ausgabe.queryText()
    versatz = 0
    for zeile in erwartet:
        gelesen, von, bis = text.getTextAtOffset(versatz + len(zeile) // 2, pyatspi.TEXT_BOUNDARY_LINE_START)
        ende = versatz + len(zeile) + (0 if zeile is erwartet[-1] else 1)
        if gelesen.rstrip("\n") != zeile or (von, bis) != (versatz, ende):
            fail("line at %d reads '%s' (%d..%d), not '%s'" % (versatz, gelesen, von, bis, zeile))
        versatz = ende
    def ausgabe_ereignisse():
        return "".join(t for quelle, t in eingefuegt if quelle is not None and quelle.name == "Ausgabe")

    warte(lambda: ausgabe_ereignisse() == "\n".join(erwartet),
          lambda: "the four lines in Ausgabe's text events, which brought '%s'" % ausgabe_ereignisse())
    if not re.fullmatch(r"\d+[.,]\d\d sek\.", sekunden[0].name):
        fail("the seconds read '%s'" % sekunden[0].name)

    # A bad radicand: the error box is an alert titled Mirtabo that holds the message.
    edits["Radikand"].queryEditableText().setTextContents("1x")
    druecke(knopf)
    alarm = warte(lambda: finde(anwendung, pyatspi.ROLE_ALERT, "Mirtabo"), lambda: "an alert titled Mirtabo")
    if finde(alarm, pyatspi.ROLE_LABEL, FEHLER) is None:
        fail("the alert holds %s, not the message %s" % ([k.name for k in kinder(alarm)], FEHLER))
    druecke(warte(lambda: finde(alarm, pyatspi.ROLE_PUSH_BUTTON, "OK"), lambda: "the alert's OK button"))
    warte(lambda: finde(anwendung, pyatspi.ROLE_ALERT, "Mirtabo") is None, lambda: "the alert to close")
    if alles(ausgabe) != "":
        fail("after the error Ausgabe holds '%s'" % alles(ausgabe))
    print("zugang: edits named by their labels, seconds related to Rechenzeit, Rechne pressed by its action, "
          "the four lines read by line and from the text events, the error an alert with its message")


if __name__ == "__main__":
    main()
