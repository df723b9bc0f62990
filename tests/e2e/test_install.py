"""The door as a sysop gets it: `cmake --install` into a fresh prefix puts
the programs, the manual pages, the example door directory and the web page
in place, and no installed file names where the default prefix, /usr/local,
puts them (the unit files name the programs and examples where they are); the
pages render without warnings and name every switch and configuration key;
a copy of the installed door directory runs the installed door for a caller
on a socket (DOOR32.SYS), from the title to the menu and out with exit code
0; and its script makes zarnasst.zip from the installed maker."""
import gzip
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import zipfile

from zwtest import BUILD, SOURCE, check, quit_call, set_config, socket_caller

DOOR_FILES = ["zarnword.cfg", "Protocol.DAT", "download.DAT", "Zarnword.HLP", "ZarnLine.HLP", "make-zarnasst-zip.sh"]


def install(prefix):
    cmake = shutil.which("cmake")
    check(cmake, "cmake is needed to install")
    done = subprocess.run([cmake, "--install", BUILD, "--prefix", prefix], stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE)
    check(done.returncode == 0, done.stderr.decode())


def executable(path):
    return os.path.isfile(path) and os.stat(path).st_mode & stat.S_IXUSR


def check_layout(prefix):
    for program in ("zarnword", "zarnasst", "zarnleague"):
        check(executable(os.path.join(prefix, "bin", program)), "bin/" + program)
    door = os.path.join(prefix, "share", "doc", "zarnword", "examples", "door")
    for name in DOOR_FILES:
        check(os.path.isfile(os.path.join(door, name)), "examples/door/" + name)
    check(executable(os.path.join(door, "make-zarnasst-zip.sh")), "the script can be run")
    puzzles = [n for n in os.listdir(door) if n.upper().startswith("ZWPUZZLE.")]
    check(len(puzzles) >= 3, "puzzles: %r" % puzzles)
    return door


def check_prefix(prefix, named=None):
    """No file under the prefix names /usr/local, and the unit files name the
    installed programs and examples where the prefix `named` puts them (the
    prefix itself, or /usr for a package unpacked elsewhere)."""
    named = named or prefix
    web = os.path.join(prefix, "share", "zarnword", "web")
    for name in ("index.html", "zarnword.js", "zarnword.css"):
        check(os.path.isfile(os.path.join(web, name)), "share/zarnword/web/" + name)
    xterm = os.path.join(web, "xterm")
    linked = os.path.normpath(os.path.join(os.path.dirname(xterm), os.readlink(xterm)))
    root = prefix[:-len(named)] if named != prefix and prefix.endswith(named) else ""
    if root and linked.startswith(root + "/"):
        linked = linked[len(root):]
    check(linked == "/usr/share/nodejs/xterm/lib", "xterm.js where node-xterm has it: %s" % linked)
    for top, _, names in os.walk(prefix):
        for name in names:
            path = os.path.join(top, name)
            if not os.path.islink(path):
                with open(path, "rb") as f:
                    data = f.read()
                if path.endswith(".gz"):
                    data = gzip.decompress(data)
                for default in (b"/usr/local/bin", b"/usr/local/share/zarnword", b"/usr/local/share/doc/zarnword"):
                    check(named == "/usr/local" or default not in data, "%s names %s" % (path, default.decode()))
    docs = os.path.join(named, "share", "doc", "zarnword", "examples")
    units = {
        "systemd/zarnword@.service": ["ExecStart=%s/systemd/zarnword-guest" % docs,
                                      "Environment=ZARNWORD=%s/bin/zarnword" % named],
        "web/zarnword-web@.service": ["ExecStart=%s/systemd/zarnword-guest" % docs],
        "web/zarnword-bridge.service": ["ExecStart=/usr/bin/websockify --web %s/share/zarnword/web " % named],
    }
    for unit, lines in units.items():
        with open(os.path.join(prefix, "share", "doc", "zarnword", "examples", unit)) as f:
            text = f.read()
        for line in lines:
            check(line in text, "%s: %r in\n%s" % (unit, line, text))


def check_package_sources():
    """Every Debian package the build requires is a build dependency of the
    package (debian/control) and installed by scripts/arm64 for arm64."""
    with open(os.path.join(SOURCE, "CMakeLists.txt")) as f:
        required = set(re.findall(r'zw_require\("[^"]*" ([a-z0-9.+-]+)\)', f.read()))
    check(len(required) >= 4, required)
    with open(os.path.join(SOURCE, "debian", "control")) as f:
        control = f.read()
    depends = re.search(r"^Build-Depends:(.*?)^\S", control, re.M | re.S).group(1)
    built = {d.strip().split()[0] for d in depends.split(",") if d.strip()}
    with open(os.path.join(SOURCE, "scripts", "arm64")) as f:
        arm64 = set(re.findall(r"([a-z0-9.+-]+):arm64", f.read()))
    for package in sorted(required):
        check(package in built, "debian/control does not build-depend on %s" % package)
        check(package.endswith("-dev") is False or package in arm64 or package == "nlohmann-json3-dev",
              "scripts/arm64 does not install %s:arm64" % package)


def documented_names():
    """The switches and keys the door and the game read, from their code."""
    with open(os.path.join(SOURCE, "door", "config.cpp")) as f:
        code = f.read()
    keys = set(re.findall(r'key == "([A-Z0-9]+)"', code))
    keys |= {m + "n" for m in re.findall(r'key\.compare\(0, \d, "([A-Z]+)"\)', code)}
    types = set(re.findall(r'\{"([A-Z0-9]+)", BbsKind::', code))
    with open(os.path.join(SOURCE, "door", "switches.cpp")) as f:
        code = f.read()
    switches = {"/" + s for s in re.findall(r"case '([A-Z])':", code.split("void ApplySwitches")[1].split("\n}\n")[0])}
    check(len(keys) > 15 and len(types) == 15 and len(switches) == 12, (keys, types, switches))
    return keys | types | switches | {"SYSOPSEC", "GUESSES", "COUNTALL"}


def check_pages(prefix):
    pages = {}
    for name in ("zarnword", "zarnasst", "zarnleague"):
        path = os.path.join(prefix, "share", "man", "man1", name + ".1")
        with open(path) as f:
            source = f.read()
        check(source.startswith(".TH " + name.upper() + " 1 "), name + ": .TH first")
        for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "FILES", "EXIT STATUS", "EXAMPLES", "SEE ALSO"):
            check(re.search(r"^\.SH \"?%s\"?$" % section, source, re.M), "%s: section %s" % (name, section))
        check("\n\n" not in source, name + ": an empty line in roff is a stray blank line")
        text = None
        if shutil.which("man"):
            done = subprocess.run(["man", "--warnings", "-l", path], capture_output=True,
                                  env=dict(os.environ, MANWIDTH="80", MAN_KEEP_FORMATTING=""))
            check(done.returncode == 0 and not done.stderr, name + ": " + done.stderr.decode())
            text = done.stdout.decode()
        if shutil.which("groff"):
            done = subprocess.run(["groff", "-man", "-ww", "-z", path], capture_output=True)
            check(done.returncode == 0 and not done.stderr, name + ": " + done.stderr.decode())
        if shutil.which("mandoc"):
            done = subprocess.run(["mandoc", "-Tlint", "-Wwarning", path], capture_output=True)
            check(not done.stdout and not done.stderr, name + ": " + (done.stdout + done.stderr).decode())
        pages[name] = re.sub(r".\x08", "", text) if text else source
    missing = [n for n in sorted(documented_names())
               if not re.search(r"(?<![A-Z0-9])%s" % re.escape(n.rstrip("n")), pages["zarnword"])]
    check(not missing, "zarnword(1) does not mention %r" % missing)
    missing = [n for n in sorted(league_names())
               if not re.search(r"(?<![A-Za-z0-9-])%s(?![A-Za-z0-9])" % re.escape(n), pages["zarnleague"])]
    check(not missing, "zarnleague(1) does not mention %r" % missing)


def league_names():
    """The commands and configuration keys zarnleague reads, from its code."""
    with open(os.path.join(SOURCE, "league", "config.cpp")) as f:
        keys = set(re.findall(r'line\.Key == "([A-Z]+)"', f.read()))
    with open(os.path.join(SOURCE, "league", "commands.cpp")) as f:
        code = f.read()
    commands = set(re.findall(r'command == "([a-z]+)"', code))
    options = set(re.findall(r'"(--[a-z-]+)"', code))
    check(len(keys) == 11 and len(commands) >= 7 and len(options) >= 13, (keys, commands, options))
    return keys | commands | options


def door_call(bin_dir, door):
    """The installed door, run from a copy of the installed door directory."""
    set_config(door, {"BBSTYPE": "DOOR32"})
    p, c = socket_caller(door, door32=True, program=os.path.join(bin_dir, "zarnword"))
    try:
        c.wait_raw(b"\x1b[!")
        c.wait_for("Version 1.40")
        p.wait_for("JANE CALLER")
        c.send(b" ")
        c.wait_for("Choice:")
        check("(P)ick a Zarn-Word Puzzle to work on" in c.text(), c.text())
        quit_call(c, p)
    finally:
        p.kill()
    check(os.path.exists(os.path.join(door, "Zarnhigh.ans")), "the high scores were written in the door directory")


def make_zip(bin_dir, door, zarnasst=None, runner=()):
    """zarnasst.zip made by the door directory's script from the zarnasst on
    the PATH (or the one named), and the program in it runs (through
    `runner` for another processor's)."""
    env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""))
    env.pop("ZARNASST", None)
    if zarnasst:
        env["ZARNASST"] = zarnasst
    done = subprocess.run(["./make-zarnasst-zip.sh"], cwd=door, env=env, capture_output=True)
    check(done.returncode == 0, done.stderr.decode())
    with zipfile.ZipFile(os.path.join(door, "zarnasst.zip")) as z:
        names = sorted(z.namelist())
        check(names == ["README.txt", "zarnasst", "zarnasst.txt"], names)
        mode = z.getinfo("zarnasst").external_attr >> 16
        check(mode & stat.S_IXUSR, "zarnasst unpacks as a program: %o" % mode)
        manual = z.read("zarnasst.txt").decode()
        check("ZARNASST(1)" in manual and "\x08" not in manual and "\x1b" not in manual, manual[:300])
        check("zarnasst.zip" in z.read("README.txt").decode(), "the README for callers")
        unpacked = tempfile.mkdtemp(prefix="zw-e2e-")
        z.extractall(unpacked)
    program = os.path.join(unpacked, "zarnasst")
    os.chmod(program, mode & 0o777)
    done = subprocess.run(list(runner) + [program, "a", "b"], capture_output=True)
    check(done.returncode == 0 and b"ZARNASST [filename]" in done.stdout, done.stdout)


def league_help(prefix):
    done = subprocess.run([os.path.join(prefix, "bin", "zarnleague"), "--help"], capture_output=True)
    check(done.returncode == 0 and b"zarnleague [--config FILE] toss" in done.stdout, done.stdout)
    done = subprocess.run([os.path.join(prefix, "bin", "zarnleague")], capture_output=True)
    check(done.returncode == 2 and b"Usage:" in done.stderr, done.stderr)


def main():
    prefix = tempfile.mkdtemp(prefix="zw-e2e-prefix-")
    install(prefix)
    installed = check_layout(prefix)
    check_prefix(prefix)
    check_package_sources()
    check_pages(prefix)
    league_help(prefix)
    door = os.path.join(tempfile.mkdtemp(prefix="zw-e2e-"), "zarnword")
    shutil.copytree(installed, door)
    door_call(os.path.join(prefix, "bin"), door)
    make_zip(os.path.join(prefix, "bin"), door)
    shutil.rmtree(prefix)


if __name__ == "__main__":
    main()
    sys.exit(0)
