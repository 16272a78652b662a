#!/usr/bin/python3
"""The program's window as a screen reader meets it: over the AT-SPI accessibility bus.

Run inside its own X server and session bus (run_in_xvfb.sh, dbus-run-session), with the built
program as the argument. For each interface language the program starts with an empty home;
the script finds it on the bus, checks the name, role and relations of every control, types a
key into the focused date editor and waits for the report pane's text to change with it.
"""

import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

LANGUAGES = [
    # locale, names: logo, About, New, All profiles, tab, initial and end date, report, a line of
    # the report
    ("en_US.UTF-8", {
        "image": ["Tavrin"],
        "push button": ["About Tavrin", "New", "All profiles"],
        "page tab": ["New profile"],
        "spin button": ["Initial date:", "End date:"],
        "label": ["Initial date:", "End date:", "Report"],
        "about": "About Tavrin",
        "report": "Report",
        "years": "years",
    }),
    ("es_ES.UTF-8", {
        "image": ["Tavrin"],
        "push button": ["Acerca de Tavrin", "Nuevo", "Todos los perfiles"],
        "page tab": ["Nuevo perfil"],
        "spin button": ["Fecha inicial:", "Fecha final:"],
        "label": ["Fecha inicial:", "Fecha final:", "Informe"],
        "about": "Acerca de Tavrin",
        "report": "Informe",
        "years": "años",
    }),
]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message)


def spin(seconds, until):
    """Runs the main context, where the bus's events arrive, until until() holds."""
    end = time.time() + seconds
    context = GLib.MainContext.default()
    while time.time() < end:
        while context.iteration(False):
            pass
        if until():
            return True
        time.sleep(0.05)
    return until()


def find_application(pid):
    found = []

    def look():
        desktop = pyatspi.Registry.getDesktop(0)
        # The list of applications is cached; one that registered since is found afresh.
        desktop.clear_cache()
        for i in range(desktop.childCount):
            application = desktop.getChildAtIndex(i)
            if application is not None and application.get_process_id() == pid:
                found.append(application)
                return True
        return False

    spin(30, look)
    return found[0] if found else None


def walk(node, nodes):
    if node is None:
        return
    nodes.append(node)
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), nodes)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def relation_targets(node, relation):
    targets = []
    for entry in node.getRelationSet():
        if entry.getRelationType() == relation:
            targets += [entry.getTarget(i) for i in range(entry.getNTargets())]
    return targets


def check_language(program, locale, expected):
    home = tempfile.TemporaryDirectory()
    environment = dict(os.environ, HOME=home.name, LC_ALL=locale, LANG=locale,
                       QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    tavrin = subprocess.Popen([program], env=environment, cwd=home.name)
    try:
        # The window first: on a busy machine the program takes a while to start.
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(tavrin.pid),
                        "--name", "^Tavrin$"], check=True, timeout=60, stdout=subprocess.DEVNULL)
        application = find_application(tavrin.pid)
        check(application is not None, locale + ": the program is not on the bus")
        if application is None:
            return
        nodes = []
        spin(10, lambda: (nodes.clear(), walk(application, nodes),
                          any(n.getRoleName() == "spin button" for n in nodes))[-1])
        shown = [n for n in nodes if showing(n)]
        for role in ("image", "push button", "page tab", "spin button", "label"):
            names = [n.name for n in shown if n.getRoleName() == role
                     and n.name not in ("Scroll Left", "Scroll Right")]
            check(sorted(names) == sorted(expected[role]),
                  "%s: %s named %r, expected %r" % (locale, role, names, expected[role]))
        about = [n for n in shown if n.name == expected["about"]]
        check(about and about[0].description == expected["about"],
              locale + ": the About button's tool tip is not its description")

        # Every control a person can reach says what it is. Fillers pass the focus on to a
        # control inside them (the tab set to its tab bar); scroll bars belong to the pane.
        for node in shown:
            state = node.getState()
            if state.contains(pyatspi.STATE_FOCUSABLE) and node.getRoleName() not in (
                    "filler", "scroll bar"):
                check(node.name != "", "%s: an unnamed %s" % (locale, node.getRoleName()))

        for editor in [n for n in shown if n.getRoleName() == "spin button"]:
            labels = relation_targets(editor, pyatspi.RELATION_LABELLED_BY)
            check([label.name for label in labels] == [editor.name],
                  "%s: %s is labelled by %r" % (locale, editor.name,
                                                [label.name for label in labels]))

        report = [n for n in shown if n.name == expected["report"]]
        check(len(report) == 1, locale + ": no report pane")
        if len(report) != 1:
            return
        text = report[0].queryText()
        check(text.characterCount == 0, locale + ": a new profile's report is not empty")

        changes = []

        def on_change(event):
            if event.source == report[0]:
                changes.append(event.type)

        pyatspi.Registry.registerEventListener(on_change, "object:text-changed")
        try:
            # The initial date editor has the focus at start; a step of its field recalculates.
            # There is no window manager: the window is given the X input focus directly.
            subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(tavrin.pid),
                            "--name", "^Tavrin$", "windowfocus", "--sync", "key", "Up"],
                           check=True)
            spin(10, lambda: changes and expected["years"] in text.getText(0, -1))
        finally:
            pyatspi.Registry.deregisterEventListener(on_change, "object:text-changed")
        check(bool(changes), locale + ": the report pane announced no change of its text")
        check(expected["years"] in text.getText(0, -1),
              locale + ": the report's text is %r" % text.getText(0, -1))
    finally:
        tavrin.terminate()
        tavrin.wait(20)


def main():
    program = sys.argv[1]
    # Starts the accessibility bus and its registry before any program looks for them.
    pyatspi.Registry.getDesktop(0)
    for locale, expected in LANGUAGES:
        check_language(program, locale, expected)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
