#!/usr/bin/python3
"""Reads the real program's accessibility tree as a screen reader does and checks it.

    tests/gui/support/on-display.sh a11y scripts/a11y-check.py build/src/mosswick [--scope all]

(on-display.sh gives it a virtual display and a session bus with the accessibility bus on it;
ctest runs it so as test a11y_check.) Starts the program, scans a folder of three matching files through its own controls,
then reads the tree over AT-SPI with pyatspi, listening to its events as a screen reader
does, and fails

  - when the result list is not a table of three rows and four cells under the column
    headers "Name", "Pfad", "Größe", "Datum", or a cell does not hold the whole value;
  - when the status line is not a status bar whose name is the text it paints, or the end of
    the scan was not told through its notice (what a screen reader speaks wherever the focus
    is);
  - when the drive selector is not a combo box named "Laufwerk" whose text is the drive shown
    and whose list has that drive selected;
  - when the tabs of the filter dialog (opened with "Optionen") or of the about box (opened
    with "Info über...") are no page tab list of named tabs, or their tab list taking the
    focus does not end on the tab of the page shown, selected and focused;
  - with --scope all, also on any focusable object without a name, wherever it is (the two
    dialogs included, while they are open).

It prints what a screen reader reads for the first row, the status line and the drive
selector, and every unnamed focusable object it finds (with --scope list as a note only).
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

try:
    import pyatspi
    from gi.repository import GLib
except ImportError:
    print("a11y-check: python3-pyatspi not installed, check skipped", file=sys.stderr)
    sys.exit(77)  # ctest's skip

TIMEOUT = 30


IDLE = "  \u00a9 2026 Quarnex. Alle Rechte vorbehalten. "

# The events heard so far: (type, role of the source, name of the source).
heard = []


def hear(event):
    try:
        heard.append((event.type, role(event.source), event.source.name or "",
                      event.detail1, event.source))
    except Exception:
        pass


def listen():
    pyatspi.Registry.registerEventListener(hear, "object:state-changed:showing",
                                           "object:state-changed:focused", "focus:")


def pump_events(seconds=0.2):
    """Lets the events that have arrived reach hear()."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def wait_for(what, find, timeout=TIMEOUT):
    end = time.monotonic() + timeout
    while True:
        found = find()
        if found:
            return found
        if time.monotonic() > end:
            sys.exit(f"a11y-check: timed out waiting for {what}")
        pump_events(0.2)


def walk(node, depth=0, limit=40):
    """Every object below node, the node first; cells of big tables are not walked."""
    yield node
    if depth >= limit:
        return
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(min(count, 2000)):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            yield from walk(child, depth + 1, limit)


def role(node):
    try:
        return node.getRoleName()
    except Exception:
        return "?"


def states(node):
    try:
        return node.getState()
    except Exception:
        return None


def path_of(node):
    parts = []
    while node is not None and role(node) != "application":
        parts.append(f"{role(node)} '{node.name}'")
        node = node.parent
    return " < ".join(parts)


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def find(root, predicate):
    for node in walk(root):
        try:
            if predicate(node):
                return node
        except Exception:
            continue
    return None


def plain(name):
    return (name or "").replace("&", "")


def press(node):
    """Presses a button without waiting for what it starts: a button that opens a modal dialog
    answers only once the dialog is closed."""
    action = node.queryAction()
    index = 0
    for i in range(action.nActions):
        if action.getName(i).lower() in ("press", "click"):
            index = i
    pyatspi.setTimeout(1000, 1000)
    try:
        action.doAction(index)
    except Exception:
        pass  # no answer yet: the dialog runs
    finally:
        pyatspi.setTimeout(25000, 15000)


def scan_folder(app, folder):
    """Verzeichnis scannen, the folder typed into the dialog, chosen."""
    button = wait_for("the button 'Verzeichnis scannen'", lambda: find(
        app, lambda n: plain(n.name) == "Verzeichnis scannen" and "button" in role(n)))
    press(button)
    dialog = wait_for("the folder dialog", lambda: find(
        app, lambda n: role(n) in ("dialog", "file chooser") and
        states(n).contains(pyatspi.STATE_SHOWING)))
    entry = wait_for("the dialog's name field", lambda: find(
        dialog, lambda n: role(n) == "text" and states(n).contains(pyatspi.STATE_EDITABLE) and
        states(n).contains(pyatspi.STATE_SHOWING)))
    entry.queryEditableText().setTextContents(folder)
    choose = wait_for("the dialog's choose button", lambda: find(
        dialog, lambda n: "button" in role(n) and
        plain(n.name) in ("Auswählen", "Choose", "Öffnen", "Open")))
    press(choose)


def check_table(app, files):
    problems = []
    table = wait_for("the result list as a table with three rows", lambda: find(
        app, lambda n: role(n) == "table" and n.queryTable().nRows == len(files)), timeout=TIMEOUT)
    cells = table.queryTable()
    if cells.nColumns != 4:
        problems.append(f"the table has {cells.nColumns} columns, not 4")
        return problems
    headers = [plain(cells.getColumnHeader(c).name) if cells.getColumnHeader(c) else ""
               for c in range(4)]
    if headers != ["Name", "Pfad", "Größe", "Datum"]:
        problems.append(f"column headers read {headers}")
    rows = []
    for r in range(cells.nRows):
        row = [cells.getAccessibleAt(r, c) for c in range(4)]
        rows.append(row)
        for c, cell in enumerate(row):
            if cell is None or role(cell) not in ("table cell", "cell"):
                problems.append(f"row {r} column {c} is no table cell ({role(cell)})")
    print(f"Table '{table.name}': {cells.nRows} rows, {cells.nColumns} columns")
    print("A screen reader reads the first row as:")
    first = rows[0]
    selected = states(first[0]).contains(pyatspi.STATE_SELECTED)
    print("  " + ", ".join(f"{h} {cell.name}" for h, cell in zip(headers, first)) +
          (", markiert" if selected else ", nicht markiert"))
    names = sorted(row[0].name for row in rows)
    if names != sorted(files):
        problems.append(f"name cells read {names}, not {sorted(files)}")
    for row in rows:
        name = row[0].name
        size = row[2].name.replace(".", "").replace(",", "")
        if name in files and size != str(files[name]):
            problems.append(f"size cell of {name} reads '{row[2].name}', not {files[name]} bytes")
        if not row[1].name.endswith("/"):
            problems.append(f"path cell of {name} reads '{row[1].name}'")
        if len(row[3].name.split()) < 2:
            problems.append(f"date cell of {name} reads '{row[3].name}' without its time")
    return problems


def told_notices():
    """What the program told through notices: their names when they appeared."""
    return [name for kind, r, name, detail, _ in heard
            if kind == "object:state-changed:showing" and r == "notification" and detail]


def check_status_line(app, expected, why):
    problems = []
    bar = find(app, lambda n: role(n) == "status bar")
    if bar is None:
        return ["no status bar"]
    print(f"Status bar reads '{bar.name}' ({why})")
    if bar.name != expected:
        problems.append(f"the status bar reads '{bar.name}', not '{expected}' ({why})")
    notice = bar.getChildAtIndex(0) if bar.childCount else None
    if notice is None or role(notice) != "notification":
        problems.append("the status bar holds no notice")
    told = wait_for_told(expected)
    if not told or told[-1] != expected:
        problems.append(f"the notices told {told[-3:]}, not '{expected}' last ({why})")
    return problems


def wait_for_told(expected, timeout=10):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        told = told_notices()
        if told and told[-1] == expected:
            return told
        pump_events(0.2)
    return told_notices()


def check_drive_selector(app):
    problems = []
    combo = find(app, lambda n: role(n) == "combo box")
    if combo is None:
        return ["no combo box"]
    try:
        text = combo.queryText()
        value = text.getText(0, text.characterCount)
    except Exception:
        value = None
    print(f"Drive selector: '{combo.name}', combo box, '{value}'")
    if plain(combo.name) != "Laufwerk":
        problems.append(f"the drive selector is named '{combo.name}', not 'Laufwerk'")
    if value != "/":
        problems.append(f"the drive selector's text reads '{value}', not the drive '/'")
    selected = [n.name for n in walk(combo)
                if n is not combo and role(n) in ("list item", "table cell", "cell") and
                states(n).contains(pyatspi.STATE_SELECTED)]
    if selected != ["/"]:
        problems.append(f"the drive selector's list has {selected} selected, not ['/']")
    return problems


def check_tabs(window, what, shown):
    """The window's page tab list: named tabs, and the focus, once it has it, on the tab of
    the page shown."""
    problems = []
    tabs = wait_for(f"the tab list of {what}", lambda: find(
        window, lambda n: role(n) == "page tab list" and n.childCount > 1))
    names = [plain(tabs.getChildAtIndex(i).name) for i in range(tabs.childCount)]
    if not all(names):
        problems.append(f"{what}: tabs without a name: {names}")
    current = [tabs.getChildAtIndex(i) for i in range(tabs.childCount)
               if states(tabs.getChildAtIndex(i)).contains(pyatspi.STATE_SELECTED)]
    if [plain(t.name) for t in current] != [shown]:
        problems.append(f"{what}: selected tabs {[t.name for t in current]}, not ['{shown}']")
    # The focus comes from elsewhere: a dialog may open with it on its tabs.
    button = find(window, lambda n: "button" in role(n) and n.name)
    if button is not None:
        button.queryComponent().grabFocus()
        pump_events(0.5)
    heard.clear()
    try:
        tabs.queryComponent().grabFocus()
    except Exception as error:
        problems.append(f"{what}: the tab list takes no focus ({error})")
        return problems
    end = time.monotonic() + 10
    last = None
    while time.monotonic() < end:
        pump_events(0.3)
        focused = [(r, name) for kind, r, name, detail, _ in heard
                   if kind.startswith("object:state-changed:focused") and detail]
        last = focused[-1] if focused else None
        if last == ("page tab", shown):
            break
    print(f"{what}: the focus on the tab list reads {last}")
    if last != ("page tab", shown):
        problems.append(f"{what}: the tab list took the focus on {last}, not the tab '{shown}'")
    tab = current[0] if current else None
    if tab is not None and not states(tab).contains(pyatspi.STATE_FOCUSED):
        problems.append(f"{what}: the tab '{shown}' is not focused with its list")
    return problems


def open_dialog(app, title, opener):
    press(opener)
    return wait_for(f"the dialog '{title}'", lambda: find(
        app, lambda n: role(n) == "dialog" and plain(n.name) == title and
        states(n).contains(pyatspi.STATE_SHOWING)))


def close_dialog(dialog, button_name):
    button = find(dialog, lambda n: "button" in role(n) and plain(n.name) == button_name)
    if button is not None:
        press(button)


def check_dialogs(app):
    """The filter dialog and the about box, each open while the tree is read."""
    problems = []
    options = wait_for("the button 'Optionen'", lambda: find(
        app, lambda n: plain(n.name) == "Optionen" and "button" in role(n)))
    filters = open_dialog(app, "Filterauswahl", options)
    problems += check_tabs(filters, "the filter dialog", "Temporal 1")
    unnamed = unnamed_focusable(filters)
    close_dialog(filters, "Ok")
    about_item = wait_for("the menu item 'Info über...'", lambda: find(
        app, lambda n: role(n) == "menu item" and plain(n.name).startswith("Info über")))
    about = open_dialog(app, "Info über", about_item)
    problems += check_tabs(about, "the about box", "Info über Mosswick")
    unnamed += unnamed_focusable(about)
    close_dialog(about, "OK")
    return problems, unnamed


def unnamed_focusable(app):
    found = []
    for node in walk(app):
        st = states(node)
        if st is None or not st.contains(pyatspi.STATE_FOCUSABLE):
            continue
        if role(node) in ("table cell", "cell"):
            continue  # named by their values, checked above
        if not (node.name or "").strip():
            found.append(path_of(node))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--scope", choices=["list", "all"], default="list",
                        help="'all' also fails on unnamed focusable objects anywhere")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="mosswick-a11y-") as home:
        folder = os.path.join(home, "scan")
        os.mkdir(folder)
        files = {"alt.tmp": 0, "bericht.tmp": 1234567, "notiz.tmp": 2048}
        for name, size in files.items():
            with open(os.path.join(folder, name), "wb") as out:
                out.truncate(size)
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"),
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                   TZ="UTC", LC_ALL="de_DE.UTF-8")
        program = subprocess.Popen([args.program], env=env)
        try:
            app = wait_for("the program on the accessibility bus", lambda: application(program.pid))
            listen()
            problems = check_drive_selector(app)
            scan_folder(app, folder)
            problems += check_table(app, files)
            problems += check_status_line(app, IDLE, "after the scan")
            unnamed = unnamed_focusable(app)
            dialog_problems, dialog_unnamed = check_dialogs(app)
            problems += dialog_problems
            unnamed += dialog_unnamed
        finally:
            program.terminate()
            try:
                program.wait(10)
            except subprocess.TimeoutExpired:
                program.kill()

    for path in unnamed:
        print(("FAIL" if args.scope == "all" else "note") + f": focusable without a name: {path}")
    if args.scope == "all":
        problems += [f"{len(unnamed)} focusable objects without a name"] if unnamed else []
    for problem in problems:
        print(f"FAIL: {problem}")
    if problems:
        return 1
    print("a11y-check: passed" + ("" if args.scope == "all" else " (result list only)"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
