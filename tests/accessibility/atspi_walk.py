"""Walks the running program through the accessibility bus, as a screen reader sees it.

Started by atspi-walk inside a private X server and D-Bus session. Opens a generated teacher data
file, visits the main window in each view and page and every dialog the ribbon and the views open,
and counts the shown tables, lists, editors and buttons without a name. Prints each window's count
and a few announced grade cells; the exit code is 1 when anything is unnamed.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

R = Atspi.Role
INTERACTIVE = {
    R.PUSH_BUTTON, R.TOGGLE_BUTTON, R.CHECK_BOX, R.RADIO_BUTTON, R.COMBO_BOX, R.SPIN_BUTTON,
    R.TEXT, R.ENTRY, R.PASSWORD_TEXT, R.TABLE, R.LIST, R.LIST_BOX, R.TREE, R.TREE_TABLE,
    R.PAGE_TAB, R.PAGE_TAB_LIST, R.LINK, R.SLIDER, R.DIALOG, R.FRAME, R.WINDOW,
}
TIMEOUT = 10.0


def wait_for(what, probe, timeout=TIMEOUT):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            found = probe()
        except GLib.Error:
            found = None
        if found:
            return found
        time.sleep(0.05)
    raise SystemExit(f"atspi-walk: {what} did not appear within {timeout:.0f} s")


def showing(acc):
    return acc.get_state_set().contains(Atspi.StateType.SHOWING)


def enabled(acc):
    return acc is not None and acc.get_state_set().contains(Atspi.StateType.ENABLED)


def children(acc):
    return [c for c in (acc.get_child_at_index(i) for i in range(acc.get_child_count())) if c]


def walk(acc, visit):
    """Every shown object under acc, acc first; a table's cells are left to the samples."""
    if not showing(acc):
        return
    visit(acc)
    if acc.get_role() in (R.TABLE, R.TREE_TABLE):
        return
    for child in children(acc):
        walk(child, visit)


def label_of(acc):
    """A drop-down list is named by its value on Linux; its label comes through the relation."""
    for relation in acc.get_relation_set():
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            for i in range(relation.get_n_targets()):
                if relation.get_target(i).get_name().strip():
                    return relation.get_target(i).get_name()
    return ""


def unnamed(window):
    """The shown interactive objects of the window without a name, and how many there are."""
    found = []
    shown = [0]

    def visit(acc):
        # Below the window itself a frame is a plain border (the ribbon's separators), no window.
        if acc.get_role() not in INTERACTIVE or (acc.get_role() == R.FRAME and acc != window):
            return
        shown[0] += 1
        if not acc.get_name().strip() and (acc.get_role() != R.COMBO_BOX or not label_of(acc)):
            found.append(f"{acc.get_role_name()} ({acc.get_description() or 'ohne Beschreibung'})")

    walk(window, visit)
    return found, shown[0]


def find(root, role, name):
    hit = []

    def visit(acc):
        if not hit and acc.get_role() == role and acc.get_name().replace("\n", " ") == name:
            hit.append(acc)

    walk(root, visit)
    return hit[0] if hit else None


def press(root, role, name):
    """Presses a button; one that opens a modal dialog answers only when it closes, so no wait."""
    target = wait_for(f"{name!r}", lambda: find(root, role, name))
    Atspi.set_timeout(300, 300)
    try:
        Atspi.Action.do_action(target, 0)
    except GLib.Error:
        pass
    finally:
        Atspi.set_timeout(TIMEOUT * 1000, TIMEOUT * 1000)


def window(app, name):
    return wait_for(f"window {name!r}",
                    lambda: next((w for w in children(app) if w.get_name() == name and showing(w)), None))


def gone(app, name):
    wait_for(f"{name!r} closed",
             lambda: not any(w.get_name() == name and showing(w) for w in children(app)))


class Report:
    def __init__(self):
        self.total = 0

    def count(self, what, win):
        missing, shown = unnamed(win)
        self.total += len(missing)
        if shown < 2:
            raise SystemExit(f"atspi-walk: {what} shows only {shown} objects to walk")
        print(f"{what}: {len(missing)} von {shown} Bedienelementen unbenannt" + "".join(f"\n    {m}" for m in missing))


def cell_samples(main, grid_name):
    """Prints a grade, an empty cell and the mean as a course grid announces them."""
    grid = find(main, R.TABLE, grid_name)
    kinds = {"Note": lambda name: "– Note" in name and not name.endswith(": leer"),
             "leer": lambda name: name.endswith(": leer"),
             "Schnitt": lambda name: "– Schnitt:" in name}
    seen = {}
    for row in range(min(Atspi.Table.get_n_rows(grid), 20)):
        for column in range(Atspi.Table.get_n_columns(grid)):
            cell = Atspi.Table.get_accessible_at(grid, row, column)
            name = cell.get_name() if cell else ""
            for kind, matches in kinds.items():
                if kind not in seen and matches(name):
                    description = cell.get_description()
                    seen[kind] = name + (f" [{description}]" if description else "")
    for kind in kinds:
        print(f"  Zelle ({kind}): {seen.get(kind, 'nicht gefunden')}")
    return len(seen)


class Walk:
    """The running program's windows, counted one after another."""

    def __init__(self, app, main):
        self.app, self.main, self.report = app, main, Report()

    def view(self, what):
        self.report.count(f"Hauptfenster, {what}", self.main)

    def dialog(self, opener, caption, closer, pages=None):
        """Opens a dialog with the main window's button opener, counts it (each of its pages, which
        pages turns to) and closes it with its button closer."""
        press(self.main, R.PUSH_BUTTON, opener)
        dialog = window(self.app, caption)
        for page in pages(dialog) if pages else [caption]:
            self.report.count(f"Dialog {page}", dialog)
        press(dialog, R.PUSH_BUTTON, closer)
        gone(self.app, caption)


def heard(action, seconds=1.0):
    """The descriptions a screen reader is told of while action runs and shortly after."""
    texts = []
    listener = Atspi.EventListener.new(lambda event: texts.append(event.source.get_description()))
    listener.register("object:property-change:accessible-description")
    action()
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)
    listener.deregister("object:property-change:accessible-description")
    return texts


def batch_pages(dialog):
    yield "Sammelzuweisung, Schüler auswählen"
    Atspi.Table.add_row_selection(find(dialog, R.TABLE, "Schüler auswählen"), 0)
    press(dialog, R.PUSH_BUTTON, "Weiter")
    wait_for("the data page", lambda: find(dialog, R.CHECK_BOX, "Abschluss 1"))
    yield "Sammelzuweisung, Daten auswählen"


def visit_everything(walk):
    main = walk.main
    walk.view("Willkommen")
    press(main, R.PUSH_BUTTON, "Schüler anzeigen")
    wait_for("the students view", lambda: find(main, R.TABLE, "Schülerliste"))
    for page in ("Leistungen", "Zeugnisdaten", "Zeugnisbemerkungen"):
        press(main, R.PAGE_TAB, page)
        time.sleep(0.2)
        walk.view(f"Schüler, {page}")
    announced = heard(lambda: press(main, R.PUSH_BUTTON, "Nächster Datensatz"))
    print(f"  Ansage beim nächsten Schüler: {', '.join(sorted(set(announced))) or 'keine'}")
    if not announced:
        walk.report.total += 1
    # Comments are the class teacher's: on to the first student whose comments can be added to.
    for _ in range(12):
        if enabled(find(main, R.PUSH_BUTTON, "Hinzufügen")):
            break
        press(main, R.PUSH_BUTTON, "Nächster Datensatz")
        time.sleep(0.1)
    walk.dialog("Hinzufügen", "Zeugnisbemerkung", "Abbrechen")
    press(main, R.PAGE_TAB, "Leistungen")
    cell_samples(main, "Leistungen des Schülers")
    walk.dialog("Zeugnisbeurteilungen bearbeiten", "Zeugnisbeurteilung editieren", "Schließen")

    press(main, R.PUSH_BUTTON, "Fächer anzeigen")
    wait_for("the subjects view", lambda: find(main, R.TABLE, "Fächerliste"))
    walk.view("Fächer")
    cell_samples(main, "Schüler des Fachs")
    walk.dialog("Sammelzuweisung...", "Sammelzuweisung \"Zeugnisdaten\"", "Schließen", batch_pages)
    walk.dialog("Rechtschreibung...", "Rechtschreibung", "Abbrechen")
    press(main, R.PAGE_TAB, "Hilfe")
    walk.dialog("Version", "Über MyAlbatros", "Schließen")


def run(program, cli):
    folder = tempfile.mkdtemp(prefix="atspi-walk-")
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               XDG_CONFIG_HOME=os.path.join(folder, "config"), XDG_DATA_HOME=os.path.join(folder, "data"),
               MYALBATROS_DATA_DIR=os.path.join(folder, "data"), HOME=folder, LANG="de_DE.UTF-8")
    data = os.path.join(folder, "Klasse.qvb7")
    subprocess.run([cli, "sample", data, "--students", "12"], check=True, env=env, stdout=subprocess.DEVNULL)
    process = subprocess.Popen([program, data], env=env)
    try:
        desktop = Atspi.get_desktop(0)
        app = wait_for("the program",
                       lambda: next((a for a in children(desktop) if a.get_process_id() == process.pid), None))
        main = window(app, "MyAlbatros 7")
        time.sleep(1.2)  # the splash window closes after a second
        walk = Walk(app, main)
        visit_everything(walk)
    finally:
        process.terminate()
        process.wait(5)
        shutil.rmtree(folder, ignore_errors=True)
    print(f"Zusammen: {walk.report.total} unbenannte Bedienelemente")
    return 1 if walk.report.total else 0


if __name__ == "__main__":
    sys.exit(run(sys.argv[1], sys.argv[2]))
