"""What every art and level tool in tools/ shares about the files it writes:
each starts with one comment line, in the file's own comment syntax, naming
the tool that wrote it and saying it is not edited by hand, so a reader of
a level file or a picture knows where to make a change.

    import generated
    generated.write(path, text)       # writes text with its header line
    generated.write(path, text, part=True)   # a tool's own part of a file
                                             # otherwise drawn by hand
    generated.assets_root()           # the folder given on the command line,
                                      # else data/bundle/assets

The header names the script that was started (a module shared by several
tools, such as levelrows.py, stamps the name of the tool that ran it), and
a header already at the top of the text is replaced, not repeated, so a tool
that reads a file back and writes it again keeps one header.
Needs nothing but Python 3.
"""
import os
import sys

TOOLS = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(TOOLS)
MARK = "do not edit"


def tool_name():
    """The running tool, as a path from the repository's root."""
    main = sys.modules.get("__main__")
    path = os.path.abspath(getattr(main, "__file__", "") or sys.argv[0])
    return os.path.relpath(path, REPO).replace(os.sep, "/")


def header(path, tool=None, part=False):
    """The header line for a file named path (without its line end), or None
    for a kind of file that has no comment syntax. part: the tool rewrites
    only its own part of a file drawn by hand."""
    if part:
        text = "Partly written by %s (the rest by hand); %s its part here: change the tool and run it again." % (
            tool or tool_name(), MARK)
    else:
        text = "Written by %s; %s: change the tool and run it again." % (tool or tool_name(), MARK)
    ext = os.path.splitext(path)[1].lower()
    if ext in (".svg", ".xml"):
        return "<!-- %s -->" % text
    if ext == ".lua":
        return "-- " + text
    if ext == ".csv":
        return "* " + text
    if ext == ".snd":
        return "# " + text
    return None


def is_header(line):
    return "ritten by tools/" in line and MARK in line


def stamp(path, text, tool=None, part=False):
    """text with its header line first (after an XML declaration, which
    must stay the first thing in its file)."""
    line = header(path, tool, part)
    if line is None:
        return text
    lines = text.split("\n")
    at = 1 if lines and lines[0].startswith("<?xml") else 0
    if len(lines) > at and is_header(lines[at]):
        del lines[at]
    lines.insert(at, line)
    return "\n".join(lines)


def write(path, text, tool=None, encoding=None, part=False):
    """Writes text, stamped, to path (its folder made when missing)."""
    folder = os.path.dirname(path)
    if folder:
        os.makedirs(folder, exist_ok=True)
    with open(path, "w", encoding=encoding) as f:
        f.write(stamp(path, text, tool, part))


def strip(text):
    """text without a header line: for a tool that copies another file in."""
    return "\n".join(l for l in text.split("\n") if not is_header(l))


def assets_root(argv=None):
    """The bundle's assets folder: the first command-line argument when given,
    else the repository's data/bundle/assets."""
    argv = sys.argv if argv is None else argv
    if len(argv) > 1 and not argv[1].startswith("-"):
        return os.path.abspath(argv[1])
    return os.path.join(REPO, "data", "bundle", "assets")
