"""The Debian package as a sysop gets it: `dpkg --root` installs it into a
scratch root; the programs, the manual pages, the example door directory,
the units and the web page are where the README says, and nothing names
/usr/local; then the README's set-up steps, from the installed files only,
give a door that plays: a copy of the example door directory, a caller on a
socket from the title to the menu and out, zarnasst.zip made by its script,
and a call from the web page with the units' settings. A package for
another processor runs its programs under qemu-user.

    check_package.py zarnword_VERSION_ARCH.deb
"""
import gzip
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import test_install  # noqa: E402
import test_web_page  # noqa: E402
from zwtest import check  # noqa: E402

# What runs a program of another processor here, with its C library.
QEMU = {"arm64": ["qemu-aarch64"]}


def install(deb):
    root = tempfile.mkdtemp(prefix="zw-package-root-")
    admin = os.path.join(root, "var", "lib", "dpkg")
    for sub in ("info", "updates", "triggers"):
        os.makedirs(os.path.join(admin, sub))
    for name in ("status", "available"):
        open(os.path.join(admin, name), "w").close()
    arch = subprocess.run(["dpkg-deb", "-f", deb, "Architecture"], capture_output=True, text=True).stdout.strip()
    done = subprocess.run(["dpkg", "--root=" + root, "--log=" + os.path.join(root, "dpkg.log"),
                           "--force-depends", "--force-architecture", "--force-not-root", "--force-script-chrootless",
                           "-i", deb], capture_output=True, text=True)
    check(done.returncode == 0, done.stdout + done.stderr)
    return root, arch


def plain_pages(usr):
    """The manual pages as a prefix's: dh_compress left them gzipped."""
    pages = tempfile.mkdtemp(prefix="zw-package-man-")
    target = os.path.join(pages, "share", "man", "man1")
    os.makedirs(target)
    source = os.path.join(usr, "share", "man", "man1")
    for name in os.listdir(source):
        check(name.endswith(".1.gz"), "a manual page left uncompressed: " + name)
        with gzip.open(os.path.join(source, name)) as f:
            data = f.read()
        with open(os.path.join(target, name[:-3]), "wb") as f:
            f.write(data)
    return pages


def programs(usr, arch):
    """The installed programs as a sysop runs them: themselves, or wrapped in
    qemu-user for another processor."""
    native = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True).stdout.strip()
    if arch == native:
        return os.path.join(usr, "bin")
    check(arch in QEMU and shutil.which(QEMU[arch][0]), "no qemu-user for %s (scripts/arm64 installs it)" % arch)
    wrapped = tempfile.mkdtemp(prefix="zw-package-bin-")
    for name in ("zarnword", "zarnasst"):
        path = os.path.join(wrapped, name)
        with open(path, "w") as f:
            f.write('#!/bin/sh\nexec %s "%s" "$@"\n' % (" ".join(QEMU[arch]), os.path.join(usr, "bin", name)))
        os.chmod(path, 0o755)
    return wrapped


def main():
    deb = os.path.abspath(sys.argv[1])
    root, arch = install(deb)
    usr = os.path.join(root, "usr")
    installed = test_install.check_layout(usr)
    test_install.check_pages(plain_pages(usr))
    test_install.check_prefix(usr, named="/usr")
    with open(os.path.join(usr, "share", "doc", "zarnword", "copyright")) as f:
        check("Upstream-Name: zarnword" in f.read(), "the copyright file")

    bin_dir = programs(usr, arch)
    # The README: copy the example door directory, set BBSTYPE, call it.
    door = os.path.join(tempfile.mkdtemp(prefix="zw-package-"), "zarnword")
    shutil.copytree(installed, door)
    test_install.door_call(bin_dir, door)
    test_install.make_zip(bin_dir, door, zarnasst=os.path.join(usr, "bin", "zarnasst"), runner=QEMU.get(arch, []))

    # The web page's links name the packages it suggests, as installed here.
    for linked in ("share/nodejs/xterm", "share/fonts/truetype/dejavu"):
        os.makedirs(os.path.dirname(os.path.join(usr, linked)), exist_ok=True)
        os.symlink(os.path.join("/usr", linked), os.path.join(usr, linked))
    test_web_page.web_call(os.path.join(usr, "share", "zarnword", "web"),
                           os.path.join(usr, "share", "doc", "zarnword", "examples"),
                           os.path.join(bin_dir, "zarnword"), named_web="/usr/share/zarnword/web",
                           screenshot=os.path.join(os.path.dirname(deb), "web-page-%s.png" % arch))
    shutil.rmtree(root)


if __name__ == "__main__":
    main()
    print("the package installs and plays")
    sys.exit(0)
