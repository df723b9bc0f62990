"""scripts/check-layers on a small tree: each include it must refuse is
named with its file, line and reason, and what the rule allows passes."""
import os
import subprocess
import sys
import tempfile

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")

OS = "an operating-system header (or a library not listed in scripts/check-layers) outside platform/"
DOOR = ("door may include only door, platform/line, platform/nodes, platform/os, platform/pc, platform/screen, serial, "
        "text")
UNNAMED = "a folder the layer order in scripts/check-layers does not name"
LINE = "platform/line may include only platform/line, platform/os, platform/screen, text"
PC = "platform/pc may include only platform/line, platform/os, platform/pc, platform/screen, text"
NODES = "platform/nodes may include only platform/nodes, platform/os, platform/screen, text"
MAKER = "maker may include only formats, maker, platform/os, platform/screen, puzzle, text"
# (file, the include, why it is refused or None)
CASES = [
    ("platform/os/a.cpp", "#include <unistd.h>", None),
    ("platform/os/b.cpp", '#include "text/case.h"', "platform/os may include only platform/os"),
    # each platform layer above the other, never the other way
    ("platform/os/c.cpp", '#include "platform/screen/video.h"', "platform/os may include only platform/os"),
    ("platform/screen/a.cpp", '#include "platform/os/clock.h"', None),
    ("platform/screen/b.cpp", '#include "text/cp437.h"', None),
    ("platform/screen/c.cpp", '#include "platform/line/line.h"',
     "platform/screen may include only platform/os, platform/screen, text"),
    ("platform/line/a.cpp", '#include "platform/screen/keyboard.h"', None),
    ("platform/line/b.cpp", '#include "platform/pc/fossil.h"', LINE),
    ("platform/line/c_test.cpp", '#include "platform/pc/fossil.h"', LINE),
    ("platform/pc/a.cpp", '#include "platform/line/line.h"', None),
    ("platform/pc/b.cpp", '#include "platform/nodes/node_socket.h"', PC),
    ("platform/nodes/a.cpp", '#include "platform/os/poll_source.h"', None),
    ("platform/nodes/b.cpp", '#include "platform/line/line.h"', NODES),
    ("platform/nodes/c.cpp", '#include "door/watch.h"', NODES),
    ("platform/pc/c.cpp", '#include "serial/channel.h"', PC),
    ("serial/a.cpp", '#include "platform/pc/pc_devices.h"', None),
    ("serial/b.cpp", '#include "door/door.h"',
     "serial may include only platform/line, platform/os, platform/pc, platform/screen, serial, text"),
    ("serial/c.cpp", "#include <termios.h>", OS),
    ("platform/a.cpp", "#include <string>", None),  # platform/ itself holds no layer
    ("text/a.cpp", '#include "platform/os/dosfs.h"', "text may include only text"),
    ("text/b.cpp", "#include <unistd.h>", OS),
    ("puzzle/a.cpp", '#include "text/lines.h"', None),
    ("puzzle/b.cpp", '#include "platform/os/dosfs.h"', "puzzle may include only puzzle, text"),
    ("formats/a.cpp", '#include "text/case.h"', None),
    ("formats/b.cpp", "#include <nlohmann/json.hpp>", None),
    ("door/a.cpp", '#include "game/game.h"', DOOR),
    ("door/b.cpp", '#include "puzzle/puzzle.h"', DOOR),
    ("door/c.cpp", "#include <sys/socket.h>", OS),
    ("door/d.cpp", "  #  include <stdlib.h>", OS),
    ("door/e.cpp", "#include <fstream>", "reaches the operating system: only platform/ may, through its stand-ins"),
    ("door/f.cpp", "#include <nlohmann/json.hpp>", "a library for formats/ and the folders above it"),
    ("door/g.cpp", "#include <gtest/gtest.h>", "a library for test code only"),
    ("door/h.cpp", '#include "tests/support/test_door.h"', "test code, included by code that is not a test"),
    ("door/i.cpp", '#include "console.h"', 'a project header is named by its folder ("door/console.h")'),
    ("door/j.cpp", '#include "platform/clock.h"', UNNAMED),
    ("door/k.cpp", '#include "platform/pc/pc_devices.h"', None),
    ("door/a_test.cpp", "#include <sys/socket.h>", None),
    ("door/b_test.cpp", '#include "tests/support/test_door.h"', None),
    ("door/c_test.cpp", '#include "game/game.h"', DOOR),
    ("maker/test_support.h", "#include <stdlib.h>", None),
    ("game/a.cpp", '#include "platform/os/dosfs.h"', None),
    ("game/b.cpp", '#include "maker/maker.h"', "game may include only door, formats, game, league, platform/line, "
     "platform/nodes, platform/os, platform/pc, platform/screen, puzzle, serial, text"),
    ("game/c.cpp", "#include <string_view>", None),
    ("game/d.cpp", '#include "league/credits.h"', None),
    ("maker/a.cpp", '#include "door/console.h"', MAKER),
    ("maker/b.cpp", '#include "platform/line/line.h"', MAKER),
    ("league/a.cpp", '#include "formats/formats.h"', None),
    ("league/b.cpp", "#include <sodium.h>", None),
    ("league/c.cpp", '#include "maker/maker.h"', "league may include only formats, league, platform/os, puzzle, text"),
    ("league/d.cpp", "#include <sys/random.h>", OS),
    ("formats/c.cpp", "#include <sodium.h>", "a library for league/ and the folders above it"),
    ("fuzz/a.cpp", '#include "game/game.h"', None),
    ("bench/a.cpp", "#include <benchmark/benchmark.h>", None),
    ("tests/support/a.h", "#include <pty.h>", None),
    ("net/a.cpp", "#include <string>", None),
]


def main():
    with tempfile.TemporaryDirectory() as root:
        expected = []
        for path, include, why in CASES:
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write("// a comment first\n%s\n" % include)
            if why:
                shown = include.split("include", 1)[1].strip()
                expected.append("%s:2: #include %s: %s" % (path, shown, why))
        expected.append("net/a.cpp:1: " + UNNAMED)
        expected.append("platform/a.cpp:1: " + UNNAMED)
        os.makedirs(os.path.join(root, "build", "door"))
        with open(os.path.join(root, "build", "door", "x.cpp"), "w") as f:
            f.write("#include <unistd.h>\n")  # build folders are not sources
        r = subprocess.run([sys.executable, CHECKER, root], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           universal_newlines=True)
        got = r.stderr.splitlines()
        summary = "%d include(s) break the layer order" % len(expected)
        if r.returncode != 1 or sorted(got) != sorted(expected + [summary]) or got[-1] != summary:
            missing = [e for e in expected if e not in got]
            extra = [g for g in got if g not in expected and g != summary]
            raise AssertionError("exit %d\nmissing:\n  %s\nunexpected:\n  %s" %
                                 (r.returncode, "\n  ".join(missing), "\n  ".join(extra)))


if __name__ == "__main__":
    main()
    sys.exit(0)
