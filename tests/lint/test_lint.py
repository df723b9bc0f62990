"""scripts/lint on a small tree with the project's own .clang-tidy and
.clang-format: a finding fails the step and is shown once however many
sources include its header, test code is left out of tidy, a tree that
gives it nothing to check fails too, and the layout check names the file
that differs."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

MOVED = """#pragma once
#include <string>
#include <utility>

inline std::string Twice(std::string s) {
  std::string first = std::move(s);
  return first + s;
}
"""
CLEAN = """#pragma once
#include <string>

inline std::string Twice(const std::string& s) { return s + s; }
"""
FILES = {
    "text/twice.h": MOVED,
    "text/a.cpp": '#include "text/twice.h"\n\nstd::string A() { return Twice("a"); }\n',
    "text/b.cpp": '#include "text/twice.h"\n\nstd::string B() { return Twice("b"); }\n',
    # Test code: a finding here is not the tidy step's.
    "text/a_test.cpp": "#include <string>\n#include <utility>\n\n"
                       "std::string T(std::string s) {\n  std::string t = std::move(s);\n  return s;\n}\n",
}


def lint(root, *args):
    return subprocess.run([sys.executable, os.path.join(root, "scripts", "lint")] + list(args),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True,
                          env=dict(os.environ, ZW_BUILD_DIR=os.path.join(root, "build"), ZW_LINT_JOBS="2"))


def write(root, path, text):
    os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
    with open(os.path.join(root, path), "w") as f:
        f.write(text)


def check(what, ok, result):
    if not ok:
        print("FAIL: %s\n--- stdout\n%s--- stderr\n%s" % (what, result.stdout, result.stderr))
        sys.exit(1)


def main():
    if not shutil.which("clang-tidy") or not shutil.which("clang-format"):
        print("clang-tidy or clang-format is not installed (ZW_LINT=1 scripts/deps.sh)")
        return 77
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "scripts"))
        shutil.copy(os.path.join(TOP, "scripts", "lint"), os.path.join(root, "scripts", "lint"))
        for name in (".clang-tidy", ".clang-format"):
            shutil.copy(os.path.join(TOP, name), os.path.join(root, name))
        for path, text in FILES.items():
            write(root, path, text)
        build = os.path.join(root, "build")
        os.makedirs(build)
        commands = [{"directory": build, "file": os.path.join(root, p),
                     "command": "c++ -std=c++20 -I%s -c %s" % (root, os.path.join(root, p))}
                    for p in FILES if p.endswith(".cpp")]
        with open(os.path.join(build, "compile_commands.json"), "w") as f:
            json.dump(commands, f)

        r = lint(root, "--tidy")
        findings = [l for l in r.stdout.splitlines() if "warning:" in l or "error:" in l]
        check("a use after move fails the step", r.returncode == 1, r)
        check("shown once, in the header, by its path from the top",
              len(findings) == 1 and findings[0].startswith("text/twice.h:7:") and
              "[bugprone-use-after-move" in findings[0], r)
        check("the count names two sources of two", "1 finding(s) in 2 of 2 sources" in r.stderr, r)

        write(root, "text/twice.h", CLEAN)
        r = lint(root, "--tidy")
        check("a clean tree passes", r.returncode == 0 and "2 sources clean" in r.stdout, r)

        with open(os.path.join(build, "compile_commands.json"), "w") as f:
            json.dump([c for c in commands if c["file"].endswith("_test.cpp")], f)
        r = lint(root, "--tidy")
        check("nothing to check is a failure, not a pass", r.returncode == 1 and "no source" in r.stderr, r)

        write(root, "text/a.cpp", '#include "text/twice.h"\n\nstd::string A()   {return Twice("a");}\n')
        r = lint(root, "--format")
        check("a file laid out otherwise fails and is named",
              r.returncode == 1 and "text/a.cpp:3:" in r.stdout and "1 of 4 files differ" in r.stderr, r)
        subprocess.run(["clang-format", "-i", "--style=file", "text/a.cpp"], cwd=root, check=True)
        r = lint(root, "--format")
        check("laid out, it passes", r.returncode == 0, r)
    print("scripts/lint: every check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
